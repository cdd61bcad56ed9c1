#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

class QIODevice;
struct evp_md_ctx_st;

/// A SHA-256 digest taken piece by piece. OpenSSL's implementation uses the processor's SHA
/// instructions where it has them, several times faster than Qt's own, which matters when every
/// byte of a transfer is hashed.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void addData(QByteArrayView data);
    /// Adds the next \a length bytes read from \a device, a block at a time; false when the device
    /// ends or fails first (what was read is added all the same).
    bool addData(QIODevice &device, qint64 length);
    /// The 32-byte digest of everything added; the digest starts over afterwards.
    QByteArray result();

    /// The digest of \a data in one go.
    static QByteArray hash(QByteArrayView data);

private:
    struct Free {
        void operator()(evp_md_ctx_st *context) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> m_context;
};
