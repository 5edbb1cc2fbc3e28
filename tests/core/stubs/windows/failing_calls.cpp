// The listed Win32 calls, failing on request. The linker's --wrap option
// for each `__imp_` name (the pointer through which MinGW's dllimport
// declarations call the system) points the core's calls at the pointers
// defined here (`__wrap___imp_<name>`); `__real___imp_<name>` is the
// system's own.
#include "failing_calls.hpp"

#include <windows.h>

#include <aclapi.h>

#include <cstdint>
#include <cwchar>
#include <optional>
#include <type_traits>

extern "C" decltype(&::GetTickCount64) __real___imp_GetTickCount64;
extern "C" decltype(&::Sleep) __real___imp_Sleep;

namespace orbelin::testing {

namespace {

// Another program holding a file: the call it refuses, until it lets go.
struct Holder {
    bool holds = false;
    std::string call;  // keyOf() the refused call
    int refusals = 0;
    ULONGLONG since = 0;  // on the tests' clock
};

struct Counting {
    bool on = false;
    bool inCheck = false;  // the check's own calls are not the save's
    int nth = 0;
    int applicable = 0;
    Failure failure = Failure::AccessDenied;
    InjectedFailure failed;
    std::vector<std::string> calls;
    std::vector<Open> opens;
    std::function<void()> check;
    ULONGLONG clock = 0;  // the tests' clock while counting, in ms
    Holder holder;
};

Counting& counting() {
    static Counting state;
    return state;
}

DWORD errorOf(Failure failure) {
    switch (failure) {
    case Failure::AccessDenied: return ERROR_ACCESS_DENIED;
    case Failure::SharingViolation: return ERROR_SHARING_VIOLATION;
    case Failure::DiskFull: return ERROR_DISK_FULL;
    case Failure::HandleDiskFull: return ERROR_HANDLE_DISK_FULL;
    case Failure::IoDevice: return ERROR_IO_DEVICE;
    case Failure::WriteFault: return ERROR_WRITE_FAULT;
    case Failure::ShortWrite: return ERROR_SUCCESS;
    case Failure::RenamedButFailed: return ERROR_WRITE_FAULT;
    case Failure::HeldBriefly:
    case Failure::HeldTooLong: return ERROR_SHARING_VIOLATION;
    }
    return ERROR_GEN_FAILURE;
}

bool isHeld(Failure failure) { return failure == Failure::HeldBriefly || failure == Failure::HeldTooLong; }

bool appliesTo(Failure failure, const std::string& name, bool renames) {
    if (isHeld(failure)) return renames || name == "CreateFileW";
    if (failure == Failure::ShortWrite) return name == "WriteFile";
    if (failure == Failure::RenamedButFailed) return renames;
    return true;
}

// Whether the failure to give now is one that comes after the call did its work.
bool failsAfterActing() { return counting().failure == Failure::RenamedButFailed; }

// One call's function and what it asks of which file: the parts of its
// arguments that are the same when a caller makes the same call again.
// Names by their text, handles and numbers by value; other pointers
// (buffers, structures to fill) may differ between two tries of one call.
void addToKey(std::string& key, const wchar_t* text) {
    if (text != nullptr) key.append(reinterpret_cast<const char*>(text), std::wcslen(text) * sizeof(wchar_t));
    key += '|';
}
void addToKey(std::string& key, wchar_t* text) { addToKey(key, static_cast<const wchar_t*>(text)); }
void addToKey(std::string& key, void* handle) {
    key += std::to_string(reinterpret_cast<std::uintptr_t>(handle)) + '|';
}
template <typename T>
void addToKey(std::string& key, T value) {
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) key += std::to_string(static_cast<long long>(value)) + '|';
}
template <typename... Args>
std::string keyOf(const char* name, Args... args) {
    std::string key = std::string(name) + '|';
    (addToKey(key, args), ...);
    return key;
}

// Whether the holder still holds on, one more refusal given.
bool holdsOn(const Counting& state) {
    if (state.failure == Failure::HeldBriefly) return state.holder.refusals < 3;
    return state.clock - state.holder.since < kHeldTooLongMs;
}

// Counts a call of `name` (one that renames a file if `renames`; `call`
// its keyOf()); the error it is to fail with, if it is to fail.
std::optional<DWORD> failureOf(const char* name, const std::string& call, bool renames = false) {
    Counting& state = counting();
    if (!state.on || state.inCheck) return std::nullopt;
    state.calls.emplace_back(name);
    if (state.holder.holds && call == state.holder.call) {
        ++state.failed.madeAgain;
        if (!holdsOn(state)) {
            state.holder.holds = false;
            return std::nullopt;
        }
        ++state.holder.refusals;
        return ERROR_SHARING_VIOLATION;
    }
    if (!appliesTo(state.failure, name, renames) || ++state.applicable != state.nth) return std::nullopt;
    state.failed = {name, state.calls.size()};
    if (!isHeld(state.failure)) return errorOf(state.failure);
    state.holder = {true, call, 1, state.clock};
    return ERROR_SHARING_VIOLATION;
}

std::optional<DWORD> failureOf(const char* name) { return failureOf(name, name); }

void afterCall() {
    Counting& state = counting();
    if (!state.on || state.inCheck || !state.check) return;
    state.inCheck = true;
    state.check();
    state.inCheck = false;
}

template <typename Result>
Result failWith(DWORD error, Result value) {
    ::SetLastError(error);
    return value;
}

}  // namespace

void startCounting(int nth, Failure failure) {
    Counting& state = counting();
    state.on = true;
    state.nth = nth;
    state.applicable = 0;
    state.failure = failure;
    state.failed = {};
    state.calls.clear();
    state.opens.clear();
    state.holder = {};
    state.clock = __real___imp_GetTickCount64();
}

InjectedFailure stopCounting() {
    counting().on = false;
    return counting().failed;
}

const std::vector<std::string>& callsCounted() { return counting().calls; }

const std::vector<Open>& opensCounted() { return counting().opens; }

void afterEachCall(std::function<void()> check) { counting().check = std::move(check); }

}  // namespace orbelin::testing

using orbelin::testing::afterCall;
using orbelin::testing::failureOf;
using orbelin::testing::failsAfterActing;
using orbelin::testing::keyOf;
using orbelin::testing::failWith;

// A generic lambda converts to the exact pointer type of the call it stands for.
#define ORBELIN_FAILING_CALL(name, value)                                                \
    extern "C" decltype(&::name) __real___imp_##name;                                   \
    extern "C" {                                                                         \
    decltype(&::name) __wrap___imp_##name = [](auto... args) {                           \
        using Result = decltype(__real___imp_##name(args...));                           \
        if (const auto error = failureOf(#name, keyOf(#name, args...)))                 \
            return failWith(*error, Result(value));                                      \
        const Result result = __real___imp_##name(args...);                              \
        afterCall();                                                                     \
        return result;                                                                   \
    };                                                                                   \
    }
// A handle is gone even when closing it reports an error.
#define ORBELIN_CLOSING_CALL(name)                                         \
    extern "C" decltype(&::name) __real___imp_##name;                     \
    extern "C" {                                                           \
    decltype(&::name) __wrap___imp_##name = [](HANDLE handle) -> BOOL {    \
        const auto error = failureOf(#name);                               \
        const BOOL closed = __real___imp_##name(handle);                   \
        if (error) return failWith(*error, FALSE);                         \
        afterCall();                                                       \
        return closed;                                                     \
    };                                                                     \
    }
// The security calls answer with the error itself.
#define ORBELIN_STATUS_CALL(name)                                                   \
    extern "C" decltype(&::name) __real___imp_##name;                              \
    extern "C" {                                                                    \
    decltype(&::name) __wrap___imp_##name = [](auto... args) -> DWORD {             \
        if (const auto error = failureOf(#name)) return *error;                     \
        const DWORD result = __real___imp_##name(args...);                          \
        afterCall();                                                                \
        return result;                                                              \
    };                                                                              \
    }
#define ORBELIN_OWN_WRAPPER(name)
#define ORBELIN_CLOCK_CALL(name)
#include "failing_calls_list.hpp"

extern "C" decltype(&::CreateFileW) __real___imp_CreateFileW;
extern "C" decltype(&::WriteFile) __real___imp_WriteFile;
extern "C" decltype(&::SetFileInformationByHandle) __real___imp_SetFileInformationByHandle;

extern "C" {

decltype(&::CreateFileW) __wrap___imp_CreateFileW = [](LPCWSTR name, DWORD access, DWORD sharing,
                                                       LPSECURITY_ATTRIBUTES security, DWORD disposition,
                                                       DWORD flags, HANDLE model) -> HANDLE {
    auto& state = orbelin::testing::counting();
    if (state.on && !state.inCheck) state.opens.push_back({name, access, disposition});
    if (const auto error = failureOf("CreateFileW", keyOf("CreateFileW", name, access, sharing, disposition, flags))) {
        return failWith(*error, INVALID_HANDLE_VALUE);
    }
    const HANDLE result = __real___imp_CreateFileW(name, access, sharing, security, disposition, flags, model);
    afterCall();
    return result;
};

decltype(&::WriteFile) __wrap___imp_WriteFile = [](HANDLE file, LPCVOID data, DWORD size, LPDWORD written,
                                                   LPOVERLAPPED overlapped) -> BOOL {
    const auto error = failureOf("WriteFile");
    if (error && *error == ERROR_SUCCESS) {
        // A short write: as much as a disk with room for half of it takes.
        return __real___imp_WriteFile(file, data, size / 2, written, overlapped);
    }
    if (error) return failWith(*error, FALSE);
    const BOOL result = __real___imp_WriteFile(file, data, size, written, overlapped);
    afterCall();
    return result;
};

decltype(&::SetFileInformationByHandle) __wrap___imp_SetFileInformationByHandle =
    [](HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info, DWORD size) -> BOOL {
    // FileRenameInfoEx is 22; MinGW's headers name it only for Windows 10 targets.
    const bool renames = kind == FileRenameInfo || kind == static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
    const auto error =
        failureOf("SetFileInformationByHandle", keyOf("SetFileInformationByHandle", file, kind), renames);
    if (error && !failsAfterActing()) return failWith(*error, FALSE);
    const BOOL result = __real___imp_SetFileInformationByHandle(file, kind, info, size);
    if (error) return failWith(*error, FALSE);
    afterCall();
    return result;
};

decltype(&::GetTickCount64) __wrap___imp_GetTickCount64 = []() -> ULONGLONG {
    const auto& state = orbelin::testing::counting();
    return state.on && !state.inCheck ? state.clock : __real___imp_GetTickCount64();
};

decltype(&::Sleep) __wrap___imp_Sleep = [](DWORD ms) {
    auto& state = orbelin::testing::counting();
    if (state.on && !state.inCheck) {
        state.clock += ms;
        return;
    }
    __real___imp_Sleep(ms);
};

}  // extern "C"
