#include "TestHttpServer.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>

#include <utility>

namespace {

// Made for these tests only (EC P-256, CN and alternative names 127.0.0.1,
// valid 2000 to 2100); it protects nothing.
const char certificatePem[] = R"(-----BEGIN CERTIFICATE-----
MIIBiTCCAS+gAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w
LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjEwMDAxMDEwMDAwMDBaMBQxEjAQBgNVBAMM
CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABACcPcJH2mQiTai/
2huPjPyyDabHMQm3ZPOfzboEChlnop+LS7EJT01CKPak/9xwoJiuBk76eQRbWzyo
uz5uZ8mjcDBuMA8GA1UdEwEB/wQFMAMBAf8wGgYDVR0RBBMwEYcEfwAAAYIJMTI3
LjAuMC4xMAsGA1UdDwQEAwIChDATBgNVHSUEDDAKBggrBgEFBQcDATAdBgNVHQ4E
FgQUMdFvIEg9Fv+1EQ02sirkS7ASLUQwCgYIKoZIzj0EAwIDSAAwRQIgPWbljQZu
2aPkDb2jJdN2ARShjkiOVInPCxZK6g+FfP4CIQD4a9vVqcdQYWQJ1hmVuKlhpNs0
POTU888ecUIhkcAZ0Q==
-----END CERTIFICATE-----
)";
const char privateKeyPem[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgZpktjmdJjeze1wTU
uRGf25AtuH5UI+1otAz8POkbt4ChRANCAAQAnD3CR9pkIk2ov9obj4z8sg2mxzEJ
t2Tzn826BAoZZ6Kfi0uxCU9NQij2pP/ccKCYrgZO+nkEW1s8qLs+bmfJ
-----END PRIVATE KEY-----
)";

QSslCertificate certificate()
{
    return QSslCertificate(QByteArray(certificatePem), QSsl::Pem);
}

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

TestHttpServer::TestHttpServer(Security security, QObject *parent)
    : QTcpServer(parent)
    , m_security(security)
{}

TestHttpServer::~TestHttpServer()
{
    // The sockets are children; nothing may answer while they go.
    for (QTcpSocket *socket : findChildren<QTcpSocket *>())
        socket->disconnect(this);
}

bool TestHttpServer::start()
{
    return listen(QHostAddress::LocalHost, 0);
}

QString TestHttpServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_security == Security::Tls ? "https" : "http").arg(serverPort());
}

QUrl TestHttpServer::url(const QString &path) const
{
    return QUrl(baseUrl() + path);
}

void TestHttpServer::serve(const QString &path, const Response &response)
{
    m_responses.insert(path, response);
}

void TestHttpServer::serve(const QString &path, const QByteArray &body, int status)
{
    Response response;
    response.status = status;
    response.body = body;
    serve(path, response);
}

void TestHttpServer::redirect(const QString &path, const QString &location, int status)
{
    Response response;
    response.status = status;
    response.headers.append({"Location", location.toUtf8()});
    serve(path, response);
}

void TestHttpServer::holdBack(const QString &path, const QByteArray &body, int sentBytes)
{
    Response response;
    response.body = body;
    response.holdAfter = qBound(0, sentBytes, int(body.size()));
    serve(path, response);
}

void TestHttpServer::trickle(const QString &path, const QByteArray &body, int sentBytes, int chunkBytes, int intervalMs)
{
    Response response;
    response.body = body;
    response.holdAfter = qBound(0, sentBytes, int(body.size()));
    response.trickleBytes = qMax(1, chunkBytes);
    response.trickleMs = intervalMs;
    serve(path, response);
}

void TestHttpServer::cut(const QString &path, const QByteArray &body, int sentBytes, bool announceLength)
{
    Response response;
    response.body = body;
    response.cutAfter = qBound(0, sentBytes, int(body.size()));
    response.announceLength = announceLength;
    serve(path, response);
}

void TestHttpServer::release()
{
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &entry : held) {
        if (!entry.socket)
            continue;
        entry.socket->write(entry.rest);
        entry.socket->disconnectFromHost();
    }
}

void TestHttpServer::clearResponses()
{
    m_responses.clear();
}

QStringList TestHttpServer::requestedPaths() const
{
    QStringList paths;
    for (const Request &request : m_requests)
        paths.append(request.path);
    return paths;
}

int TestHttpServer::heldResponses() const
{
    int count = 0;
    for (const Held &entry : m_held)
        count += entry.socket && entry.socket->state() == QAbstractSocket::ConnectedState;
    return count;
}

void TestHttpServer::trustCertificate()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> authorities = configuration.caCertificates();
    if (authorities.contains(certificate()))
        return;
    authorities.append(certificate());
    configuration.setCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

void TestHttpServer::incomingConnection(qintptr socketDescriptor)
{
    QTcpSocket *socket = nullptr;
    if (m_security == Security::Tls) {
        auto *tls = new QSslSocket(this);
        if (!tls->setSocketDescriptor(socketDescriptor)) {
            delete tls;
            return;
        }
        tls->setLocalCertificate(certificate());
        tls->setPrivateKey(QSslKey(QByteArray(privateKeyPem), QSsl::Ec, QSsl::Pem));
        tls->setPeerVerifyMode(QSslSocket::VerifyNone);
        tls->startServerEncryption();
        socket = tls;
    } else {
        socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(socketDescriptor)) {
            delete socket;
            return;
        }
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { socketGone(socket); });
}

void TestHttpServer::readRequest(QTcpSocket *socket)
{
    QByteArray &input = m_input[socket];
    input += socket->readAll();
    const int end = input.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = input.left(end).split('\n');
    input.clear();
    socket->disconnect(this, nullptr); // one request per connection
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { socketGone(socket); });

    Request request;
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    request.method = start.value(0);
    request.path = QString::fromUtf8(start.value(1));
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    m_requests.append(request);
    respond(socket, request);
    emit requestReceived(request.path);
}

void TestHttpServer::respond(QTcpSocket *socket, const Request &request)
{
    Response response;
    response.status = 404;
    response = m_responses.value(request.path, response);

    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " " + reason(response.status) + "\r\n";
    if (response.announceLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";

    const bool sendWhole = response.holdAfter < 0 || request.method == "HEAD";
    const int sent = sendWhole ? response.body.size() : response.holdAfter;
    socket->write(head);
    if (request.method != "HEAD")
        socket->write(response.body.left(response.cutAfter >= 0 ? response.cutAfter : sent));
    if (sendWhole || response.cutAfter >= 0) {
        socket->disconnectFromHost();
        return;
    }
    if (response.trickleBytes > 0) {
        // Goes with the socket; a client that closes first stops it.
        auto *drip = new QTimer(socket);
        drip->setInterval(response.trickleMs);
        connect(drip, &QTimer::timeout, this,
                [socket, drip, rest = response.body.mid(sent), at = 0, chunk = response.trickleBytes]() mutable {
                    socket->write(rest.mid(at, chunk));
                    at += chunk;
                    if (at >= rest.size()) {
                        drip->stop();
                        socket->disconnectFromHost();
                    }
                });
        connect(socket, &QTcpSocket::disconnected, this, [this, drip, path = request.path] {
            if (!drip->isActive())
                return;
            drip->stop();
            ++m_dropped;
            emit clientDropped(path);
        });
        drip->start();
        return;
    }
    m_held.append({socket, request.path, response.body.mid(sent)});
    emit heldBackSent(request.path);
}

void TestHttpServer::socketGone(QTcpSocket *socket)
{
    m_input.remove(socket);
    for (int i = 0; i < m_held.size(); ++i) {
        if (m_held[i].socket == socket) {
            const QString path = m_held.takeAt(i).path;
            ++m_dropped;
            emit clientDropped(path);
            break;
        }
    }
    socket->deleteLater();
}
