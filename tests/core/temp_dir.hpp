/*
 * Gives a test its own directory and moves whole files between disk and std::string. A test names
 * paths with file(), fills them with writeFile, runs the code under test and compares through
 * readFile or linesOf. When the TempDir leaves scope, its folder is removed with whatever the test
 * put there.
 */
#pragma once
// A fresh folder per test, removed afterwards, plus byte-exact file helpers.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "orbelin/line_list.hpp"

namespace orbelin::testing {

class TempDir {
public:
    // In the system's temporary folder, or in `base`.
    explicit TempDir(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::random_device rd;
        path_ = base / ("orbelin-test-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // An exception leaving a destructor ends the program, so a failed removal goes into ec and
        // is dropped.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] std::string file(const std::string& name) const { return (path_ / name).string(); }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // Names come in the iterator's unspecified order: sort them before comparing several.
    [[nodiscard]] std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
        return names;
    }

private:
    std::filesystem::path path_;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps Windows from writing \n as \r\n.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> linesOf(const LineList& list) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.size(); ++i) lines.emplace_back(list[i]);
    return lines;
}

}  // namespace orbelin::testing
