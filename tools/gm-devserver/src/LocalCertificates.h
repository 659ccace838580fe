#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gmdev {

// The server's own certificate authority and the server certificate it signs, kept as PEM files
// in the data directory: "ca.pem" (the file clients trust), "ca-key.pem", "server.pem" and
// "server-key.pem" (private keys readable by the owner only). Keys are EC P-256; the CA is valid
// for ten years and the server certificate for two, for 127.0.0.1, ::1 and localhost (subject
// alternative names) plus any extra addresses asked for.
struct LocalCertificates {
    std::filesystem::path caFile;
    std::filesystem::path certificateFile;
    std::filesystem::path keyFile;
    // What Ensure had to do, one line each ("created a new certificate authority", ...); empty
    // when the existing files were used as they were.
    std::vector<std::string> notes;

    // Makes sure usable files exist in `dataDir`, creating what is missing with the OpenSSL
    // library. The CA is kept while it is valid for at least 30 more days, so clients keep
    // trusting the same file; the server certificate is issued again when it does not cover every
    // name in `extraNames` (IP addresses or DNS names), is not signed by the CA, or expires within
    // 30 days. Files that cannot be read are renamed aside (".broken-<time>"), never overwritten.
    // Two servers starting on the same directory take turns through a lock file. Returns none and
    // sets `error` when the files cannot be made.
    static std::optional<LocalCertificates> Ensure(const std::filesystem::path& dataDir,
                                                   const std::vector<std::string>& extraNames,
                                                   std::string& error);
};

} // namespace gmdev
