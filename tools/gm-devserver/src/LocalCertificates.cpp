/*
 * Keeps a small certificate authority and a server certificate signed by it in the data directory,
 * reusing them while they remain usable. Ensure takes a file lock, checks or creates the
 * authority, and only then checks or issues the server certificate, since that depends on the
 * authority's key. The helpers return null, false or empty text on failure, so that one test after
 * each stage catches any of them. What was replaced or created is reported through the notes.
 */
#include "LocalCertificates.h"

#include <algorithm>
#include <arpa/inet.h>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gmdev {

namespace {

namespace fs = std::filesystem;

// Deleters that let unique_ptr own the OpenSSL objects, so every early return frees them.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

constexpr long CaDays = 3650;
constexpr long ServerDays = 730;
// A certificate with no more than this many days left counts as unusable and is replaced early, so
// a server started now does not run into the expiry soon after.
constexpr long RenewBeforeDays = 30;
// Names every server certificate must cover, whatever extra names the caller passes.
constexpr const char* Names[] = {"127.0.0.1", "::1", "localhost"};

bool IsIpAddress(const std::string& name) {
    // Sixteen bytes hold an IPv6 address; IPv4 needs four of them.
    unsigned char buffer[16];
    return inet_pton(AF_INET, name.c_str(), buffer) == 1 || inet_pton(AF_INET6, name.c_str(), buffer) == 1;
}

Key NewKey() {
    return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
}

// Builds the extension from OpenSSL's configuration syntax. The context supplies the subject and
// issuer certificates from which the key identifiers are derived.
bool AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (extension == nullptr) {
        return false;
    }
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    // X509_add_ext stores a copy, so this one is freed whether or not adding succeeded.
    X509_EXTENSION_free(extension);
    return added;
}

// Issues a certificate for `key`. Without an issuer it is self-signed (the CA).
Cert Issue(EVP_PKEY* key, const char* commonName, long days, X509* issuer, EVP_PKEY* issuerKey,
           const std::string& subjectAltNames) {
    Cert cert(X509_new());
    // Version numbers count from zero: 2 means X.509 v3, which extensions require.
    if (!cert || X509_set_version(cert.get(), 2) != 1) {
        return nullptr;
    }
    // A random serial keeps certificates reissued by the same authority distinct without storing a
    // counter.
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1) {
        return nullptr;
    }
    serial[0] &= 0x7F; // positive
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    const bool serialSet = number != nullptr && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
    BN_free(number);
    if (!serialSet) {
        return nullptr;
    }
    // An hour of slack for clocks that run a little behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_time_adj_ex(X509_getm_notAfter(cert.get()), static_cast<int>(days), 0, nullptr);
    X509_NAME* subject = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Stompix development"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : subject);
    X509_set_pubkey(cert.get(), key);

    // A self-signed certificate acts as its own issuer. The order matters: the subject key
    // identifier is hashed from the public key set above, and the authority key identifier is then
    // read from the signer's subject key identifier, which for the authority is the one just
    // added.
    X509* signer = issuer ? issuer : cert.get();
    bool ok = AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash") &&
              AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (issuer == nullptr) {
        // With pathlen:0 the authority can sign server certificates but no further authorities.
        ok = ok && AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
             AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
             AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature") &&
             AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
             AddExtension(cert.get(), signer, NID_subject_alt_name, subjectAltNames);
    }
    // Signing comes last because the signature covers all the fields and extensions; a later
    // change would invalidate it.
    if (!ok || X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) == 0) {
        return nullptr;
    }
    return cert;
}

std::string ToPem(X509* cert) {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) {
        return {};
    }
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The bytes belong to the BIO, so they are copied before it is freed on return.
    return std::string(data, static_cast<std::size_t>(size));
}

std::string ToPem(EVP_PKEY* key) {
    Bio bio(BIO_new(BIO_s_mem()));
    // No cipher is given, so the key is written unencrypted and its protection rests on the file
    // mode 0600 that Ensure passes.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        return {};
    }
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// Writes through a temporary file and a rename, so a reader never sees half a file.
bool WriteFile(const fs::path& path, const std::string& content, mode_t mode) {
    // Empty content means that ToPem failed; refusing it keeps an existing file from being
    // replaced by an empty one.
    if (content.empty()) {
        return false;
    }
    // The temporary file sits beside the target, so the rename stays within one directory. Its
    // name is fixed, so writers must not overlap; Ensure's lock sees to that. A leftover from an
    // interrupted run is removed first, as O_EXCL would fail on it.
    const fs::path temporary = path.string() + ".tmp";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        return false;
    }
    std::size_t written = 0;
    while (written < content.size()) {
        // A write may take only part of the data, so the loop continues from where it stopped.
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n <= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so that after a crash the final name does not refer to content
    // that never reached the disk.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Null covers both a file that cannot be opened and one that cannot be parsed; Ensure tells them
// apart by testing whether the file exists.
Cert ReadCert(const fs::path& path) {
    Bio bio(BIO_new_file(path.c_str(), "r"));
    return Cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

Key ReadKey(const fs::path& path) {
    Bio bio(BIO_new_file(path.c_str(), "r"));
    return Key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

// True when the certificate has already started and lasts beyond `days` from now. OpenSSL's
// comparisons return 0 on error, which fails both tests, so an unreadable date counts as not
// valid.
bool ValidFor(X509* cert, long days) {
    std::time_t limit = std::time(nullptr) + days * 24 * 3600;
    return X509_cmp_time(X509_get0_notAfter(cert), &limit) > 0 &&
           X509_cmp_current_time(X509_get0_notBefore(cert)) < 0;
}

// Addresses and host names are separate kinds of alternative name, each with its own check.
bool Covers(X509* cert, const std::string& name) {
    if (IsIpAddress(name)) {
        return X509_check_ip_asc(cert, name.c_str(), 0) == 1;
    }
    return X509_check_host(cert, name.c_str(), name.size(), 0, nullptr) == 1;
}

// Renames a file instead of deleting it, with the time in seconds in the new name. A failed rename
// is not reported; the file is then overwritten by the write that follows.
void SetAside(const fs::path& path, std::vector<std::string>& notes) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        return;
    }
    const fs::path aside = path.string() + ".broken-" + std::to_string(std::time(nullptr));
    fs::rename(path, aside, ec);
    if (!ec) {
        notes.push_back("kept the unusable " + path.filename().string() + " as " + aside.filename().string());
    }
}

// Holds an exclusive lock on a file for as long as it lives.
class DirectoryLock {
public:
    // Waits while another process holds the lock. The lock file itself stays behind after release,
    // ready for the next run.
    explicit DirectoryLock(const fs::path& file)
        : _fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (_fd >= 0) {
            ::flock(_fd, LOCK_EX);
        }
    }
    ~DirectoryLock() {
        if (_fd >= 0) {
            ::flock(_fd, LOCK_UN);
            ::close(_fd);
        }
    }
    // A copy would unlock and close the same descriptor a second time.
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    bool Held() const { return _fd >= 0; }

private:
    int _fd;
};

} // namespace

std::optional<LocalCertificates> LocalCertificates::Ensure(const fs::path& dataDir,
                                                           const std::vector<std::string>& extraNames,
                                                           std::string& error) {
    LocalCertificates files;
    files.caFile = dataDir / "ca.pem";
    files.certificateFile = dataDir / "server.pem";
    files.keyFile = dataDir / "server-key.pem";
    const fs::path caKeyFile = dataDir / "ca-key.pem";

    // Held until return, so two servers sharing the directory cannot each create an authority and
    // mix their files.
    DirectoryLock lock(dataDir / "certificates.lock");
    if (!lock.Held()) {
        error = "cannot lock " + (dataDir / "certificates.lock").string();
        return std::nullopt;
    }

    std::vector<std::string> names(std::begin(Names), std::end(Names));
    for (const std::string& name : extraNames) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }

    Cert ca = ReadCert(files.caFile);
    Key caKey = ReadKey(caKeyFile);
    // Certificate and key are only usable as a pair. A run that stopped between writing the two
    // leaves a mismatch, which is detected here and replaced.
    const bool caUsable = ca && caKey && X509_check_private_key(ca.get(), caKey.get()) == 1 &&
                          X509_check_ca(ca.get()) >= 1 && ValidFor(ca.get(), RenewBeforeDays);
    if (!caUsable) {
        if (fs::exists(files.caFile) || fs::exists(caKeyFile)) {
            SetAside(files.caFile, files.notes);
            SetAside(caKeyFile, files.notes);
            files.notes.push_back(
                "the old certificate authority was unusable or about to expire: clients must "
                "trust the new " +
                files.caFile.string());
        }
        caKey = NewKey();
        ca = caKey ? Issue(caKey.get(), "gm-devserver local CA", CaDays, nullptr, nullptr, "") : nullptr;
        if (!ca || !WriteFile(caKeyFile, ToPem(caKey.get()), 0600) ||
            !WriteFile(files.caFile, ToPem(ca.get()), 0644)) {
            error = "cannot create the certificate authority in " + dataDir.string();
            return std::nullopt;
        }
        files.notes.push_back("created a new certificate authority " + files.caFile.string());
    }

    Cert server = ReadCert(files.certificateFile);
    Key serverKey = ReadKey(files.keyFile);
    // A new authority always forces a new server certificate, since clients trusting it could not
    // verify the old one. The null checks come first, so the calls after them get real objects.
    bool serverUsable =
        caUsable && server && serverKey && X509_check_private_key(server.get(), serverKey.get()) == 1 &&
        X509_verify(server.get(), X509_get0_pubkey(ca.get())) == 1 && ValidFor(server.get(), RenewBeforeDays);
    for (const std::string& name : names) {
        // Short-circuiting keeps Covers from being called with a null certificate. A newly
        // requested name that is not covered leads to a reissue.
        serverUsable = serverUsable && Covers(server.get(), name);
    }
    if (!serverUsable) {
        // Only files that could not be read are set aside. One that is merely expiring or lacks a
        // name is simply overwritten.
        if (server == nullptr && fs::exists(files.certificateFile)) {
            SetAside(files.certificateFile, files.notes);
        }
        if (serverKey == nullptr && fs::exists(files.keyFile)) {
            SetAside(files.keyFile, files.notes);
        }
        std::string altNames;
        for (const std::string& name : names) {
            altNames +=
                (altNames.empty() ? "" : ",") + std::string(IsIpAddress(name) ? "IP:" : "DNS:") + name;
        }
        serverKey = NewKey();
        server = serverKey
                     ? Issue(serverKey.get(), "gm-devserver", ServerDays, ca.get(), caKey.get(), altNames)
                     : nullptr;
        if (!server || !WriteFile(files.keyFile, ToPem(serverKey.get()), 0600) ||
            !WriteFile(files.certificateFile, ToPem(server.get()), 0644)) {
            error = "cannot create the server certificate in " + dataDir.string();
            return std::nullopt;
        }
        files.notes.push_back("issued a server certificate for " + altNames);
    }
    return files;
}

} // namespace gmdev
