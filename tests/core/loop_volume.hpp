#pragma once
// A small file system of its own for one test: made in an image file and
// mounted through a loop device (ext4, btrfs, XFS), by FUSE (FAT, as
// Debian's fusefat), or in memory (tmpfs). Unmounted, and its image and
// folders removed, whatever way the test ends. Needs root and the mkfs tools;
// where it cannot be made, why() says so and the test skips.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "temp_dir.hpp"

namespace orbelin::testing {

enum class Volume { Ext4, Tmpfs, Btrfs, BtrfsMixed, Xfs, FuseFat, Fat };

inline const char* nameOf(Volume v) {
    switch (v) {
        case Volume::Ext4: return "ext4";
        case Volume::Tmpfs: return "tmpfs";
        case Volume::Btrfs: return "btrfs";
        case Volume::BtrfsMixed: return "btrfs_mixed";
        case Volume::Xfs: return "xfs";
        case Volume::FuseFat: return "fusefat";
        case Volume::Fat: return "vfat";
    }
    return "?";
}

class LoopVolume {
public:
    LoopVolume(Volume kind, std::size_t megabytes) {
        if (::geteuid() != 0) {
            why_ = "needs root to mount a file system";
            return;
        }
        std::filesystem::create_directory(mountPoint());
        const std::string size = std::to_string(megabytes) + "M";
        if (kind == Volume::Tmpfs) {
            mounted_ = ::mount("tmpfs", mountPoint().c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
            if (!mounted_) why_ = "cannot mount a tmpfs here";
            return;
        }
        writeFile(image(), "");
        if (::truncate(image().c_str(), static_cast<off_t>(megabytes) << 20) != 0) {
            why_ = "cannot make an image file";
            return;
        }
        const char* makeIt = kind == Volume::Ext4         ? "mkfs.ext4 -q -F"
                             : kind == Volume::Btrfs      ? "mkfs.btrfs -q -f"
                             : kind == Volume::BtrfsMixed ? "mkfs.btrfs -q -f --mixed"
                             : kind == Volume::Xfs        ? "mkfs.xfs -q -f"
                                                          : "mkfs.vfat";
        if (!run(std::string(makeIt) + " '" + image() + "'")) {
            why_ = std::string(makeIt) + " failed or is not installed";
            return;
        }
        mounted_ = kind == Volume::FuseFat ? run("fusefat -o rw+ '" + image() + "' '" + mountPoint() + "'")
                                           : run("mount -o loop '" + image() + "' '" + mountPoint() + "'");
        // The kernel's own FAT driver is a module many machines and
        // containers lack (FUSE FAT stands in for it there).
        if (!mounted_) why_ = std::string("cannot mount ") + nameOf(kind) + " (no loop devices or no FUSE here?)";
    }

    ~LoopVolume() {
        if (mounted_) {
            // A FUSE daemon may still be answering a last call: try a while.
            for (int attempt = 0; attempt < 100 && ::umount2(mountPoint().c_str(), 0) != 0; ++attempt) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ::umount2(mountPoint().c_str(), MNT_DETACH);
        }
    }
    LoopVolume(const LoopVolume&) = delete;
    LoopVolume& operator=(const LoopVolume&) = delete;

    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] const std::string& why() const { return why_; }
    [[nodiscard]] std::string file(const std::string& name) const { return mountPoint() + "/" + name; }

    // Bytes the user may still write, as the file system says.
    [[nodiscard]] std::uint64_t freeBytes() const {
        struct statvfs space {};
        ::statvfs(mountPoint().c_str(), &space);
        return std::uint64_t{space.f_bavail} * space.f_frsize;
    }

    // Fills the volume with a file named `name` until about `leave` bytes
    // are free. Each step is committed (syncfs) before free space is asked
    // again: btrfs counts what it allocates only then.
    void fillLeaving(const std::string& name, std::uint64_t leave) const {
        const int fd = ::open(file(name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        const std::string block(1 << 20, 'f');
        off_t at = 0;
        for (std::uint64_t chunk = 1 << 20; chunk >= 4096; chunk /= 4) {
            for (std::uint64_t free = freeBytes(); free > leave + chunk; free = freeBytes()) {
                // Half of what is left to fill at a time, so a file system
                // that counts late is not overshot.
                const std::uint64_t bytes = std::max<std::uint64_t>((free - leave) / 2 / chunk * chunk, chunk);
                if (::fallocate(fd, 0, at, static_cast<off_t>(bytes)) == 0) {
                    at += static_cast<off_t>(bytes);
                } else if (::pwrite(fd, block.data(), std::min<std::size_t>(chunk, block.size()), at) > 0) {
                    at += static_cast<off_t>(std::min<std::size_t>(chunk, block.size()));
                } else {
                    break;
                }
                ::syncfs(fd);
            }
        }
        ::close(fd);
    }

private:
    static bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
    [[nodiscard]] std::string mountPoint() const { return dir_.file("mnt"); }
    [[nodiscard]] std::string image() const { return dir_.file("image"); }

    TempDir dir_;  // outlives the mount: destroyed after the unmount above
    bool mounted_ = false;
    std::string why_;
};

}  // namespace orbelin::testing
