#pragma once
// Files of a test in a folder of its own: FileWriterIn(dir)(name, bytes) writes the file
// (WriteTestFile) and gives its path.
#include "TestSupport.h"

#include <QTemporaryDir>
#include <functional>

namespace prt::test {

inline std::function<QString(const QString&, const QByteArray&)> FileWriterIn(const QTemporaryDir& dir)
{
    return [&dir](const QString& name, const QByteArray& bytes) {
        WriteTestFile(dir.filePath(name), bytes);
        return dir.filePath(name);
    };
}

} // namespace prt::test
