#pragma once
// The profile names a configuration file holds, the global profile's first:
// what tests compare after a file was written or replaced.

#include "ConfigFile.h"
#include "SharedConstants.h"

#include <QString>
#include <QStringList>

inline QStringList namesInFile(const QString &path)
{
    bool hasGlobal = false;
    QStringList names;
    for (const QString &name : ConfigFile::instance()->profileNamesInFile(path, &hasGlobal))
        names << name.trimmed();
    if (!hasGlobal)
        names.prepend(globalProfileName);
    return names;
}
