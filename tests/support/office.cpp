#include "tests/support/office.h"

#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// A folder as a file URL, every byte but the unreserved ones escaped.
std::string file_url(const std::string& folder) {
    std::string url = "file://";
    for (const char ch : folder) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            url += ch;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            url += escaped;
        }
    }
    return url;
}

// The suite's instance is up: its process lives and it holds its document.
bool instance_up(const std::string& profile) {
    std::ifstream pidfile(profile + "/instance.pid");
    long pid = 0;
    if (!(pidfile >> pid) || pid <= 0) return false;
    std::error_code ec;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 && std::filesystem::exists(profile + "/.~lock.held.txt#", ec);
}

}  // namespace

std::string office_command(const std::string& folder) {
    const std::string shared = QUINDA_OFFICE_FOLDER;
    const std::string profile = instance_up(shared) ? shared + "/user" : folder;
    return "soffice --headless '-env:UserInstallation=" + file_url(profile) + "'";
}
