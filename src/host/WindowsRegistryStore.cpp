/*
 * Reads, writes and deletes single values below HKEY_CURRENT_USER. Each method opens the key with
 * just the access right it needs, does its one operation and lets KeyHandle close the key on every
 * return path. Failures come back as the method's result plus a system message in the error
 * argument, which must not be null.
 */
#include "WindowsRegistryStore.h"

#include <qt_windows.h>

namespace {

const wchar_t *wide(const QString &text)
{
    // The pointer refers to the string's own buffer, so it is valid only while that string lives
    // unchanged.
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

QString systemError(LSTATUS status)
{
    // The registry functions return their error code instead of setting the last error, so the
    // code has to be passed explicitly.
    return qt_error_string(int(status));
}

// Closes the key when the scope ends.
struct KeyHandle {
    HKEY handle = nullptr;
    ~KeyHandle()
    {
        if (handle)
            RegCloseKey(handle);
    }
};

} // namespace

std::optional<QByteArray> WindowsRegistryStore::read(const QString &key, const QString &name, QString *error) const
{
    KeyHandle k;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, wide(key), 0, KEY_QUERY_VALUE, &k.handle);
    // A missing key is an ordinary answer: the result is empty and the error text stays untouched,
    // which lets callers tell it from a failure. A missing value below is treated likewise.
    if (status == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    if (status != ERROR_SUCCESS) {
        *error = systemError(status);
        return std::nullopt;
    }
    DWORD size = 0;
    // With no buffer given, this call only reports how many bytes the value holds.
    status = RegQueryValueExW(k.handle, wide(name), nullptr, nullptr, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    if (status != ERROR_SUCCESS) {
        *error = systemError(status);
        return std::nullopt;
    }
    QByteArray data(qsizetype(size), '\0');
    status = RegQueryValueExW(k.handle, wide(name), nullptr, nullptr, reinterpret_cast<BYTE *>(data.data()), &size);
    if (status != ERROR_SUCCESS) {
        *error = systemError(status);
        return std::nullopt;
    }
    // The second query stores the number of bytes it really copied in size, which may be smaller
    // than the first answer.
    data.resize(qsizetype(size));
    return data;
}

bool WindowsRegistryStore::writeString(const QString &key, const QString &name, const QString &data, QString *error)
{
    KeyHandle k;
    // Creates the key when it is missing and opens it otherwise, whereas writeBinary and remove
    // fail on a missing key.
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, wide(key), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                     nullptr, &k.handle, nullptr);
    if (status != ERROR_SUCCESS) {
        *error = systemError(status);
        return false;
    }
    // REG_SZ data includes the terminating null.
    const DWORD bytes = DWORD((data.size() + 1) * sizeof(wchar_t));
    // For "abc" this is (3 + 1) * 2 = 8 bytes, and read returns all 8, terminator included.
    status = RegSetValueExW(k.handle, wide(name), 0, REG_SZ, reinterpret_cast<const BYTE *>(wide(data)), bytes);
    if (status != ERROR_SUCCESS) {
        *error = systemError(status);
        return false;
    }
    return true;
}

bool WindowsRegistryStore::writeBinary(const QString &key, const QString &name, const QByteArray &data, QString *error)
{
    KeyHandle k;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, wide(key), 0, KEY_SET_VALUE, &k.handle);
    if (status != ERROR_SUCCESS) {
        *error = systemError(status);
        return false;
    }
    status = RegSetValueExW(k.handle, wide(name), 0, REG_BINARY, reinterpret_cast<const BYTE *>(data.constData()),
                            DWORD(data.size()));
    if (status != ERROR_SUCCESS) {
        *error = systemError(status);
        return false;
    }
    return true;
}

bool WindowsRegistryStore::remove(const QString &key, const QString &name, QString *error)
{
    KeyHandle k;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, wide(key), 0, KEY_SET_VALUE, &k.handle);
    // Deletes the value only, never the key. A missing key or value is reported as an error here,
    // unlike in read.
    if (status == ERROR_SUCCESS)
        status = RegDeleteValueW(k.handle, wide(name));
    if (status != ERROR_SUCCESS) {
        *error = systemError(status);
        return false;
    }
    return true;
}

bool WindowsRegistryStore::canWrite(const QString &key) const
{
    KeyHandle k;
    // Tries the same access right the writing methods use and changes nothing. A key that does not
    // exist gives false.
    return RegOpenKeyExW(HKEY_CURRENT_USER, wide(key), 0, KEY_SET_VALUE, &k.handle) == ERROR_SUCCESS;
}
