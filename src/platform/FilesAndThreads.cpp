// File name extensions and thread ids.
#include <krocaptioning/Platform>

#if defined(__linux__)
#include <sys/syscall.h>
#include <unistd.h>
#else
#include <functional>
#include <thread>
#endif

namespace krocore {
namespace filesupport {

File::File(const std::u16string& inPath) : mPath(inPath) {}

std::u16string File::GetExtension(bool inWithDot) const {
    const std::size_t separator = mPath.find_last_of(u"/\\");
    const std::size_t nameStart = separator == std::u16string::npos ? 0 : separator + 1;
    const std::size_t dot = mPath.rfind(u'.');
    // No dot in the name, a leading dot (".profile" is a name, not an
    // extension) or a trailing dot: no extension.
    if (dot == std::u16string::npos || dot <= nameStart || dot + 1 == mPath.size()) return std::u16string();
    return mPath.substr(inWithDot ? dot : dot + 1);
}

}  // namespace filesupport

namespace threads {

std::uint64_t GetCurrentThreadID() {
#if defined(__linux__)
    return static_cast<std::uint64_t>(::syscall(SYS_gettid));
#else
    return static_cast<std::uint64_t>(std::hash<std::thread::id>()(std::this_thread::get_id()));
#endif
}

}  // namespace threads
}  // namespace krocore
