#pragma once
// The toolkit's threads the program cannot run without, made before anything
// else can use them: the message bus's thread, which serves every call on the
// session or system bus (a call waits for it, for ever when it could not be
// made), and the threads of the shared pool, which the toolkit's image code
// hands large pictures to (and waits for, for ever when a thread could not be
// made). The pool keeps those threads for the whole run and never asks for
// more, so that a limit of processes reached later cannot stop it.
//
// Called in main on the only thread, before the application object.

#include <QString>

#include <functional>

namespace StartThreads {
// Empty when the threads were made; otherwise what could not be made. The
// process then cannot go on safely: the toolkit would wait for ever at its
// first call on the bus or its first large picture, and at its exit.
QString make();
// The line logged when the process ends for want of the thread for what.
QString endingLine(const QString &what);

// Runs work, which makes a thread of the toolkit's that the toolkit then
// waits for (the network's, made with the first network object). When the
// toolkit says that it could not make a thread meanwhile, on this thread,
// the process ends with a line that names what: the work would wait for
// ever, holding a lock of the toolkit's that every later network object
// takes. Call after the log is set up.
void runEndingWithoutThread(const QString &what, const std::function<void()> &work);
// Runs work; true when the toolkit said meanwhile, on this thread, that it
// could not make a thread. Call after the log is set up.
bool threadRefusedDuring(const std::function<void()> &work);
// The toolkit said, on any thread, that it could not make a thread since the
// first of the calls above.
bool toolkitThreadRefused();
} // namespace StartThreads
