#pragma once
// Signals that must not cost the user a file while one is being saved.
#include <csignal>
#include <string>

namespace orbelin::signals {

// Ignores one signal for the life of the object (SIGXFSZ: a write past the
// file-size limit then fails with EFBIG instead of killing the program).
class Ignored {
public:
    explicit Ignored(int signal);
    ~Ignored();
    Ignored(const Ignored&) = delete;
    Ignored& operator=(const Ignored&) = delete;

private:
    int signal_;
    struct sigaction previous_ {};
};

// While armed, SIGTERM, SIGINT or SIGHUP first remove the named temporary
// file, then end the program as they would have; destroying the object while
// armed removes it too, so no way out of a save leaves it behind. One file at
// a time: saves happen one after the other on the GUI thread.
class RemoveOnTermination {
public:
    RemoveOnTermination();
    ~RemoveOnTermination();
    RemoveOnTermination(const RemoveOnTermination&) = delete;
    RemoveOnTermination& operator=(const RemoveOnTermination&) = delete;

    // The file `name` in the open folder `folder`, which must stay open while
    // armed. Returns false if the name is too long to hold (the caller then
    // must not create a file under that name).
    bool arm(int folder, const std::string& name);
    void disarm() noexcept;       // the file is no longer ours to remove
    void removeNow() noexcept;    // removes the file, if armed, and disarms
};

}  // namespace orbelin::signals
