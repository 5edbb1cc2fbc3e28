// An input that cannot be opened or read on a POSIX system: missing, a
// folder, a pipe, a device, a read that fails part way.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "line_file_helpers.hpp"
#include "orbelin/errors.hpp"
#include "orbelin/line_file.hpp"
#include "temp_dir.hpp"

namespace orbelin {
namespace {

using testing::messageOf;
using testing::TempDir;

TEST(LoadErrors, MissingOrUnopenableInputIsAnOpenErrorWithThePathAsGiven) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder.sub"));
    ASSERT_EQ(::mkfifo(dir.file("pipe.sub").c_str(), 0600), 0);  // would hang a plain open
    for (const std::string& path : {dir.file("missing.sub"), dir.file("folder.sub"), dir.file("pipe.sub"),
                                    std::string("/dev/zero"), std::string("")}) {
        EXPECT_EQ(messageOf<OpenError>([&] { loadLineFile(path); }), "Cannot open file " + path);
    }
}

TEST(LoadErrors, AReadThatFailsPartWayIsReportedNotTruncated) {
    // Reading a process's memory at address 0 fails with an I/O error.
    EXPECT_EQ(messageOf<ReadError>([] { loadLineFile("/proc/self/mem"); }), "Stream read error");
}

}  // namespace
}  // namespace orbelin
