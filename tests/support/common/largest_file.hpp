#pragma once

// The largest file Linux allows, 2^63 - 1 bytes, made sparse in a tmpfs folder (/dev/shm), whose
// file system takes that size; the disk's file systems stop far below it.

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <limits>

namespace testing {

class LargestFile
{
public:
    static constexpr std::int64_t size = std::numeric_limits<std::int64_t>::max();

    // Makes the file; false where no tmpfs folder takes it (the test then skips).
    [[nodiscard]] bool make()
    {
        if (!m_folder.isValid())
            return false;
        QFile file(path());
        return file.open(QIODevice::WriteOnly) && file.resize(size);
    }

    [[nodiscard]] QString path() const { return m_folder.filePath(QStringLiteral("largest.bin")); }

    // The byte at `offset`, or -1 when it cannot be read.
    [[nodiscard]] int byteAt(std::int64_t offset) const
    {
        QFile file(path());
        char byte = 0;
        // Qt's buffered read asks for a whole buffer, which runs past the largest offset here.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !file.seek(offset)
            || file.read(&byte, 1) != 1)
            return -1;
        return static_cast<unsigned char>(byte);
    }

private:
    QTemporaryDir m_folder {QStringLiteral("/dev/shm/tesmira-test-XXXXXX")};
};

} // namespace testing
