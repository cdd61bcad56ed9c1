/*
 * Wraps an OpenSSL digest context that is kept ready for data: the constructor initialises it,
 * addData() feeds it, and result() finishes and initialises it again.
 */
#include "transfer/Sha256.h"

#include <QIODevice>

#include <openssl/evp.h>

#include <algorithm>

void Sha256::Free::operator()(evp_md_ctx_st *context) const
{
    EVP_MD_CTX_free(context);
}

Sha256::Sha256()
    : m_context(EVP_MD_CTX_new())
{
    // Only an exhausted allocator makes these fail; no digest could be taken at all then.
    if (!m_context || EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1)
        qFatal("SHA-256 is not available from OpenSSL");
}

Sha256::~Sha256() = default;

void Sha256::addData(QByteArrayView data)
{
    EVP_DigestUpdate(m_context.get(), data.data(), size_t(data.size()));
}

bool Sha256::addData(QIODevice &device, qint64 length)
{
    // Blocks of 1 MiB bound the memory used. With full reads, 2,500,000 bytes come as 1,048,576
    // twice and then 402,848; a short read just leads to another round.
    constexpr qint64 Block = 1 << 20;
    for (qint64 done = 0; done < length;) {
        const QByteArray data = device.read(std::min(Block, length - done));
        if (data.isEmpty())
            return false;
        addData(data);
        done += data.size();
    }
    return true;
}

QByteArray Sha256::result()
{
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context.get(), reinterpret_cast<unsigned char *>(digest.data()), &length);
    digest.resize(length);
    // A finished context takes no more data until it is initialised again.
    EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr);
    return digest;
}

QByteArray Sha256::hash(QByteArrayView data)
{
    Sha256 sha;
    sha.addData(data);
    return sha.result();
}
