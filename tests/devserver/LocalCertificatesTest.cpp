/*
 * Checks how a local CA and a server certificate signed by it are created and kept in one
 * directory. Each test starts with a new temporary directory and calls Ensure, which fills it the
 * first time and afterwards keeps or replaces what it finds. OpenSSL judges the certificates
 * through Verifies, with the given CA file as the only trusted certificate, so the tests do not
 * depend on how single fields are written.
 */
#include "LocalCertificates.h"

#include "DevServerFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

namespace gmdev {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Loads a PEM certificate; the caller frees it.
X509* LoadCertificate(const fs::path& path) {
    FILE* file = fopen(path.c_str(), "r");
    if (file == nullptr) {
        return nullptr;
    }
    X509* cert = PEM_read_X509(file, nullptr, nullptr, nullptr);
    fclose(file);
    return cert;
}

// Whether `server` verifies against `ca` as a TLS server certificate for `name`.
bool Verifies(const fs::path& ca, const fs::path& server, const std::string& name) {
    X509* caCert = LoadCertificate(ca);
    X509* serverCert = LoadCertificate(server);
    X509_STORE* store = X509_STORE_new();
    X509_STORE_CTX* context = X509_STORE_CTX_new();
    // A certificate that did not load stops the chain here and makes the answer false. The store
    // takes its own reference to the CA, which is why caCert is still freed below.
    bool ok = caCert && serverCert && X509_STORE_add_cert(store, caCert) == 1 &&
              X509_STORE_CTX_init(context, store, serverCert, nullptr) == 1;
    if (ok) {
        X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(context);
        X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
        // Digits, dots and colons alone mean an address, so "::1" is checked as an IP and
        // "localhost" as a host name. This works for addresses without hex letters.
        if (name.find_first_not_of("0123456789.:") == std::string::npos) {
            X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str());
        } else {
            X509_VERIFY_PARAM_set1_host(param, name.c_str(), name.size());
        }
        ok = X509_verify_cert(context) == 1;
    }
    // Reached on success and failure alike, since these functions accept null. The context goes
    // before the store it refers to.
    X509_STORE_CTX_free(context);
    X509_STORE_free(store);
    X509_free(serverCert);
    X509_free(caCert);
    return ok;
}

TEST(LocalCertificates, CreatesACaAndAServerCertificateForLoopback) {
    testsupport::TempDir dir;
    std::string error;
    const auto files = LocalCertificates::Ensure(dir.Path(), {}, error);
    ASSERT_TRUE(files) << error;
    EXPECT_EQ(files->caFile, dir.Path() / "ca.pem");
    EXPECT_EQ(files->notes.size(), 2u);
    for (const char* name : {"127.0.0.1", "::1", "localhost"}) {
        EXPECT_TRUE(Verifies(files->caFile, files->certificateFile, name)) << name;
    }
    EXPECT_FALSE(Verifies(files->caFile, files->certificateFile, "example.com"));
    EXPECT_FALSE(Verifies(files->caFile, files->certificateFile, "10.0.0.1"));
    // The CA cannot be used as a server certificate and vice versa is not a CA.
    EXPECT_FALSE(Verifies(files->certificateFile, files->caFile, "localhost"));

    for (const fs::path& key : {dir.Path() / "ca-key.pem", files->keyFile}) {
        struct stat info {};
        ASSERT_EQ(stat(key.c_str(), &info), 0) << key;
        // The mask drops the file type bits, leaving the permissions: read and write for the owner
        // and nothing for others.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << key;
    }
    EXPECT_EQ(Read(files->certificateFile).rfind("-----BEGIN CERTIFICATE-----", 0), 0u);
}

TEST(LocalCertificates, KeepsUsableFilesAndReissuesOnlyTheServerCertificateForNewNames) {
    testsupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(LocalCertificates::Ensure(dir.Path(), {}, error)) << error;
    const std::string ca = Read(dir.Path() / "ca.pem");
    const std::string server = Read(dir.Path() / "server.pem");

    // The loopback address is covered already, so naming it must leave the certificate file byte
    // for byte the same.
    const auto same = LocalCertificates::Ensure(dir.Path(), {"127.0.0.1"}, error);
    ASSERT_TRUE(same) << error;
    EXPECT_TRUE(same->notes.empty());
    EXPECT_EQ(Read(dir.Path() / "server.pem"), server);

    const auto wider = LocalCertificates::Ensure(dir.Path(), {"10.1.2.3"}, error);
    ASSERT_TRUE(wider) << error;
    // One note instead of the two of a first run, because only the server certificate was made
    // again.
    ASSERT_EQ(wider->notes.size(), 1u);
    EXPECT_EQ(Read(dir.Path() / "ca.pem"), ca);
    EXPECT_NE(Read(dir.Path() / "server.pem"), server);
    EXPECT_TRUE(Verifies(wider->caFile, wider->certificateFile, "10.1.2.3"));
    EXPECT_TRUE(Verifies(wider->caFile, wider->certificateFile, "localhost"));
}

TEST(LocalCertificates, UnreadableFilesAreKeptAsideAndReplaced) {
    testsupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(LocalCertificates::Ensure(dir.Path(), {}, error)) << error;
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // Ensure looks at it.
    std::ofstream(dir.Path() / "ca.pem") << "not a certificate";

    const auto files = LocalCertificates::Ensure(dir.Path(), {}, error);
    ASSERT_TRUE(files) << error;
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        // The end of the name is not fixed, so the directory is searched by prefix.
        if (name.rfind("ca.pem.broken-", 0) == 0) {
            keptAside = Read(entry.path()) == "not a certificate";
        }
    }
    EXPECT_TRUE(keptAside);
    // A new CA means a new server certificate signed by it.
    EXPECT_TRUE(Verifies(files->caFile, files->certificateFile, "127.0.0.1"));
}

} // namespace
} // namespace gmdev
