#pragma once
// Whether a Debian package is this panel's own release for this machine: its
// control fields, as dpkg-deb reads them, name the panel's package (the name
// the build gives the package), this machine's architecture as dpkg names it
// (or "all"), and the version asked for. Only a package that passes is kept
// and offered: the update server could serve any package under the release's
// address, and the desktop's installer would install whatever it is handed.
//
// dpkg-deb runs without a shell and within a bound; one that does not end in
// time is killed, and the package counts as not this panel's. This machine's
// architecture is asked of dpkg once per process.

#include <QString>

namespace OwnPackage {

// How long dpkg may take to answer.
constexpr int answerMs = 10000;

// Empty when the package at path is this panel's, for this machine, of
// version; otherwise why not, for the log. The file is taken to be a whole
// package already (DebianArchive).
QString problem(const QString &path, const QString &version);

} // namespace OwnPackage
