// SPDX-License-Identifier: MIT
// Reading the start of an ELF header to tell a missing file, a file that is not ELF and a
// plug-in built for another machine or word size apart, in words a user understands.
#include "tools/vsthost/ElfCheck.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace vsthost {

namespace {

#if defined(__x86_64__)
// The #if chain leaves exactly one definition: the ELF e_machine value of the machine this build
// runs on, against which every plug-in's header is compared.
constexpr uint16_t kThisMachine = EM_X86_64;
#elif defined(__i386__)
constexpr uint16_t kThisMachine = EM_386;
#elif defined(__aarch64__)
constexpr uint16_t kThisMachine = EM_AARCH64;
#elif defined(__arm__)
constexpr uint16_t kThisMachine = EM_ARM;
#else
#error "unknown machine: add its ELF machine number"
#endif

// Names the four machines this file knows; any other number comes back as "ELF machine " and its
// decimal value, so a plug-in for an unlisted machine still gets a readable reason.
std::string machineName(uint16_t machine) {
    switch (machine) {
        case EM_X86_64:
            return "x86_64";
        case EM_386:
            return "i386";
        case EM_AARCH64:
            return "aarch64";
        case EM_ARM:
            return "arm";
        default:
            return "ELF machine " + std::to_string(machine);
    }
}

// e_type and e_machine sit at the same offsets in 32- and 64-bit headers.
constexpr std::size_t kTypeOffset = 16;
// Both 16-bit fields follow the 16-byte e_ident, so the 20 bytes read cover the identification,
// e_type and e_machine and nothing beyond.
constexpr std::size_t kMachineOffset = 18;
constexpr std::size_t kHeaderPrefix = 20;

// Assembles the low byte first: bytes {0x03, 0x01} give 0x0103. It is only right for headers whose
// EI_DATA says little-endian, which the caller checks before using it.
uint16_t littleEndian16(const unsigned char* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

}  // namespace

// Built on the first call; being static, the string outlives every caller, so the returned pointer
// never dangles.
const char* thisArchitecture() {
    static const std::string name = machineName(kThisMachine);
    return name.c_str();
}

bool isLoadableSharedObject(const std::string& path, std::string& reason) {
    // A failed open reports the system's text for errno, so a missing file reads "No such file or
    // directory" rather than a loader message.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    unsigned char header[kHeaderPrefix] = {};
    // One read of the prefix is enough, so the descriptor is closed at once. A file shorter than
    // 20 bytes gives a short read and is reported as not ELF.
    const ssize_t got = ::read(fd, header, sizeof header);
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof header) || std::memcmp(header, ELFMAG, SELFMAG) != 0) {
        reason = "not a shared object (no ELF header)";
        return false;
    }
    // Every later field is decoded as little-endian, so any other encoding is turned away before
    // e_machine is read.
    if (header[EI_DATA] != ELFDATA2LSB) {
        reason = "a big-endian ELF file, this host runs " + machineName(kThisMachine);
        return false;
    }
    const uint16_t machine = littleEndian16(header + kMachineOffset);
    // Any EI_CLASS other than ELFCLASS64 counts as 32-bit here.
    const int bits = header[EI_CLASS] == ELFCLASS64 ? 64 : 32;
    // The word size is compared with this build's pointer width. An i386 plug-in under an x86_64
    // build reads "built for i386 (32-bit), this host runs x86_64 (64-bit)".
    if (machine != kThisMachine || bits != static_cast<int>(8 * sizeof(void*))) {
        reason = "built for " + machineName(machine) + " (" + std::to_string(bits) +
                 "-bit), this host runs " + machineName(kThisMachine) + " (" +
                 std::to_string(8 * sizeof(void*)) + "-bit)";
        return false;
    }
    // The type is checked last, so an executable for the wrong machine is reported by its
    // architecture, which says more to the user.
    if (littleEndian16(header + kTypeOffset) != ET_DYN) {
        reason = "not a shared object (an ELF file of another type)";
        return false;
    }
    return true;
}

}  // namespace vsthost
