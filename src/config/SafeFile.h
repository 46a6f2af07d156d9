#pragma once
// Writing the store's files so that a failure never costs the old contents:
// the new bytes go to a temporary file beside the target, which takes the
// target's name only once everything was written and flushed. A process
// killed on the way, a full disk or a folder without write permission leave
// the old file as it was.

#include <QByteArray>
#include <QString>

class QFile;

namespace SafeFile {

enum Result {
    Written,
    NotOpened,  // the temporary file could not be made (folder missing or read-only)
    NotWritten, // writing, flushing or renaming failed; the temporary file is gone
};

// Opens file for reading only when it is a plain file or a link to one: a
// named pipe would block until something writes into it, and a device such
// as /dev/zero would be read until memory runs out. What is checked is what
// was opened, so a pipe or device put in the file's place meanwhile is
// refused too. reason (may be null) gets why it was not opened. Once open,
// file reads through its descriptor: its fileName() is empty.
bool openForReading(QFile &file, QString *reason = nullptr);
// The whole contents of path into bytes, as openForReading() opens it.
// reason (may be null) gets the system's text of a failure.
bool read(const QString &path, QByteArray *bytes, QString *reason = nullptr);
// read() of a file of at most largest bytes. A larger one is not read: false
// with tooLarge set (it is cleared otherwise).
bool readAtMost(const QString &path, qint64 largest, QByteArray *bytes, bool *tooLarge);
// bytes as the whole new contents of path. reason (may be null) gets the
// system's text of a failure. A quit on a signal waits while it goes on.
Result write(const QString &path, const QByteArray &bytes, QString *reason = nullptr);
// The contents of from written to to as write() does; NotOpened also when
// from cannot be read.
Result copy(const QString &from, const QString &to, QString *reason = nullptr);
// Gives from the name to, replacing a file of that name in one step.
bool replace(const QString &from, const QString &to, QString *reason = nullptr);
// replace(), also where from and to are on different file systems: there
// from is copied (its holes left holes) to a temporary file beside to,
// synced, renamed to to, and only then removed. False, with from as it was
// and to untouched, when neither worked; true also when the copy is whole
// but from could not be removed. A quit on a signal waits while the copy
// goes on, as for write(); one that ends the copy leaves from in place.
bool move(const QString &from, const QString &to, QString *reason = nullptr);
// Removes the temporary files that copies by move() to to left behind when
// their process ended during one; move() does so before it copies. A copy
// under way (another instance's) holds its file, which stays; files of a
// user's are never named as these are.
void removeLeftovers(const QString &to);

} // namespace SafeFile
