// The launch's end told to a Wayland compositor, against a compositor of the
// test's own on a socket: the requests as they go on the wire, and what the
// program makes of answers that are missing, late or malformed. The real
// GNOME Shell is met in the program's window tests.
#include "WaylandLaunchFeedback.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Result = WaylandLaunchFeedback::Result;

QByteArray words(std::initializer_list<quint32> values)
{
    QByteArray bytes;
    for (const quint32 value : values)
        bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    return bytes;
}

// An event: the object, the size and opcode, the arguments.
QByteArray message(quint32 object, quint16 opcode, const QByteArray &arguments)
{
    return words({object, quint32(arguments.size() + 8) << 16 | opcode}) + arguments;
}

QByteArray string(const QByteArray &text)
{
    QByteArray bytes = words({quint32(text.size() + 1)}) + text + '\0';
    while (bytes.size() % 4)
        bytes.append('\0');
    return bytes;
}

QByteArray global(quint32 name, const QByteArray &interface, quint32 version)
{
    return message(2, 0, words({name}) + string(interface) + words({version}));
}

QByteArray done(quint32 callback)
{
    return message(callback, 0, words({0}));
}

// A compositor of the test's: it answers each batch of the client's requests
// with the next of its answers, and keeps what the client sent.
class Compositor
{
public:
    Compositor(const QString &path, const QList<QPair<int, QByteArray>> &script)
    {
        listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        ::bind(listening, reinterpret_cast<const sockaddr *>(&address), sizeof address);
        ::listen(listening, 1);
        thread.reset(QThread::create([this, script] { serve(script); }));
        thread->start();
    }
    ~Compositor()
    {
        ::shutdown(listening, SHUT_RDWR);
        thread->wait();
        ::close(listening);
    }

    // Everything the client sent.
    QByteArray received()
    {
        thread->wait();
        return requests;
    }

private:
    // Each step: how many requests to wait for, then what to answer.
    void serve(const QList<QPair<int, QByteArray>> &script)
    {
        const int client = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        int parsed = 0;
        int expected = 0;
        for (const auto &step : script) {
            expected += step.first;
            while (parsed < expected && readMore(client))
                parsed = count();
            if (!step.second.isEmpty())
                ::send(client, step.second.constData(), size_t(step.second.size()), MSG_NOSIGNAL);
        }
        // Until the client lets go.
        while (readMore(client)) {}
        ::close(client);
    }
    bool readMore(int client)
    {
        char chunk[4096];
        const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        requests.append(chunk, int(got));
        return true;
    }
    int count() const
    {
        int messages = 0;
        for (int at = 0; at + 8 <= requests.size(); ++messages) {
            quint32 second = 0;
            std::memcpy(&second, requests.constData() + at + 4, 4);
            if ((second >> 16) < 8)
                return messages;
            at += int(second >> 16);
        }
        return messages;
    }

    int listening = -1;
    std::unique_ptr<QThread> thread;
    QByteArray requests;
};

const QByteArray startupId = "abc_TIME5";
// What the client sends once the shell is offered as name 9: the bind (as
// object 4, version 1), set_startup_id with the id, and a sync (object 5).
const QByteArray endRequests = words({2, 0x00240000, 9, 11}) + QByteArray("gtk_shell1\0\0", 12) + words({1, 4})
                               + words({4, 0x00180001, 10}) + QByteArray("abc_TIME5\0\0\0", 12)
                               + words({1, 0x000c0000, 5});
// get_registry (object 2) and a sync (object 3).
const QByteArray firstRequests = words({1, 0x000c0001, 2, 1, 0x000c0000, 3});

} // namespace

class TestWaylandLaunchFeedback : public QObject
{
    Q_OBJECT

    QTemporaryDir runtime;

    QProcessEnvironment session() const
    {
        QProcessEnvironment environment;
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("WAYLAND_DISPLAY", "wayland-test");
        return environment;
    }

private slots:
    void cleanup() { QFile::remove(runtime.filePath("wayland-test")); }

    void socketPath_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("path");
        QTest::newRow("in the runtime folder") << "wayland-1"
                                               << "/run/user/5"
                                               << "/run/user/5/wayland-1";
        QTest::newRow("absolute") << "/tmp/w/socket"
                                  << "/run/user/5"
                                  << "/tmp/w/socket";
        QTest::newRow("no runtime folder") << "wayland-1"
                                           << ""
                                           << "";
        QTest::newRow("no Wayland session") << ""
                                            << "/run/user/5"
                                            << "";
    }
    void socketPath()
    {
        QFETCH(QString, display);
        QFETCH(QString, runtime);
        QFETCH(QString, path);
        QProcessEnvironment environment;
        if (!display.isEmpty())
            environment.insert("WAYLAND_DISPLAY", display);
        if (!runtime.isEmpty())
            environment.insert("XDG_RUNTIME_DIR", runtime);
        QCOMPARE(WaylandLaunchFeedback::socketPath(environment), path);
    }

    // The id goes to the shell interface when the compositor offers it, and
    // only then; an answer that is missing, an error or not a message is a
    // failure, and the wait for it ends.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("interfaces");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("result");
        const QByteArray offered = global(7, "wl_compositor", 5) + global(9, "gtk_shell1", 5) + done(3);
        QTest::newRow("offered") << offered << done(5) << int(Result::Ended);
        QTest::newRow("not offered") << global(7, "wl_compositor", 5) + done(3) << QByteArray()
                                     << int(Result::NotOffered);
        // Its name's length runs past the event's end: not an interface.
        QTest::newRow("announced past its end")
            << message(2, 0, words({9, 64}) + QByteArray("gtk_shell1\0\0", 12) + words({5})) + done(3) << QByteArray()
            << int(Result::NotOffered);
        QTest::newRow("no answer") << QByteArray() << QByteArray() << int(Result::Failed);
        QTest::newRow("error") << offered << message(1, 0, words({4, 1}) + string("invalid")) + done(5)
                               << int(Result::Failed);
        QTest::newRow("size below a header") << words({2, 0x00040000}) << QByteArray() << int(Result::Failed);
        QTest::newRow("offered, then silent") << offered << QByteArray() << int(Result::Failed);
    }
    void answers()
    {
        QFETCH(QByteArray, interfaces);
        QFETCH(QByteArray, answer);
        QFETCH(int, result);
        Compositor compositor(runtime.filePath("wayland-test"), {{2, interfaces}, {3, answer}});
        QCOMPARE(int(WaylandLaunchFeedback::endLaunch(startupId, 500, session())), result);
        const QByteArray sent = compositor.received();
        QVERIFY(sent.startsWith(firstRequests));
        if (result == int(Result::Ended))
            QCOMPARE(sent.mid(firstRequests.size()), endRequests);
        if (result == int(Result::NotOffered))
            QCOMPARE(sent, firstRequests);
    }

    void noCompositor()
    {
        QCOMPARE(WaylandLaunchFeedback::endLaunch(startupId, 500, session()), Result::NoCompositor);
        QCOMPARE(WaylandLaunchFeedback::endLaunch(startupId, 500, QProcessEnvironment()), Result::NoCompositor);
    }
};

QTEST_GUILESS_MAIN(TestWaylandLaunchFeedback)
#include "tst_waylandlaunchfeedback.moc"
