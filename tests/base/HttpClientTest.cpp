#include "base/HttpFetch.h"
#include "support/SlowResolver.h"

#include <QTcpSocket>
#include <QTest>

using namespace varnel;
using namespace varnel::test;
using practice::HttpServer;
using namespace std::chrono_literals;

namespace {

using Kind = TransportError::Kind;

/// The body as far as it comes, and the kind of failure that ended it.
struct Outcome
{
    QByteArray body;
    std::optional<Kind> failure;
    QString message;
};

Task<Outcome> fetchPieces(HttpClient& http, HttpRequest request)
{
    Outcome outcome;
    try {
        HttpResponse response = co_await http.send(std::move(request), {});
        while (const auto piece = co_await response.next())
            outcome.body += *piece;
    } catch (const TransportError& error) {
        outcome.failure = error.kind();
        outcome.message = error.message();
    }
    co_return outcome;
}

QByteArray gzipOfHello()
{
    return QByteArray::fromHex("1f8b08000000000002ffcb48cdc9c95728cf2fca49010085114a0d0b000000");
}

} // namespace

Q_DECLARE_METATYPE(std::optional<Kind>)

class HttpClientTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestsArriveAsTheyAre()
    {
        QByteArray seen;
        HttpServer server([&](const Exchange& exchange) {
            seen = exchange->method() + ' ' + exchange->target() + ' ' + exchange->header("content-type") +
                   ' ' + exchange->header("authorization") + ' ' + exchange->header("expect") + ' ' +
                   exchange->body();
            exchange->reply(200, "text/plain", "done");
        });
        server.listen();
        HttpClient http;
        HttpRequest request = get(server.url().resolved(QUrl(QStringLiteral("/a%2Fb?q=%26#no"))));
        QCOMPARE(await(fetch(http, request)), "done");
        QCOMPARE(seen, "GET /a%2Fb?q=%26    ");
        request.method = "DELETE";
        request.headers = {{"Content-Type", "application/json"}};
        request.body = QByteArray(200'000, 'x');
        request.url.setUserInfo(QStringLiteral("u:p"));
        QCOMPARE(await(fetch(http, request)), "done");
        QCOMPARE(seen, "DELETE /a%2Fb?q=%26 application/json Basic dTpw  " + request.body);
        QCOMPARE(server.acceptedConnections(), 1);
    }

    void piecesComeAsTheyArrive()
    {
        Exchange open;
        HttpServer server([&](const Exchange& exchange) {
            open = exchange;
            exchange->beginReply(200, {{"Content-Type", "text/plain"}});
            exchange->sendChunk("first");
        });
        server.listen();
        HttpClient http;
        HttpResponse response = await(http.send(get(server.url()), {}));
        QCOMPARE(response.status(), 200);
        QCOMPARE(response.header("content-TYPE"), "text/plain");
        QCOMPARE(await(response.next()), QByteArray("first"));
        open->sendChunk("second");
        QCOMPARE(await(response.next()), QByteArray("second"));
        open->endReply();
        QCOMPARE(await(response.next()), std::nullopt);
        QCOMPARE(await(response.next()), std::nullopt);
    }

    void answersAreWholeOrAFailure_data()
    {
        QTest::addColumn<QByteArray>("answer"); // then the connection is closed
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("failure"); // -1: none
        const QByteArray ok = "HTTP/1.1 200 OK\r\n";
        const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
        const QByteArray gzip = ok + "Content-Encoding: gzip\r\n";
        const auto kind = [](Kind kind) { return static_cast<int>(kind); };
        QTest::newRow("nothing") << QByteArray() << QByteArray() << kind(Kind::Closed);
        QTest::newRow("half a head") << ok + "Content-Le" << QByteArray() << kind(Kind::Closed);
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << QByteArray()
                                  << kind(Kind::Malformed);
        QTest::newRow("interim first")
            << "HTTP/1.1 103 Early Hints\r\nLink: x\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nhi"
            << QByteArray("hi") << -1;
        QTest::newRow("until close") << ok + "\r\nhello" << QByteArray("hello") << -1;
        QTest::newRow("short") << ok + "Content-Length: 9\r\n\r\nhello" << QByteArray("hello")
                               << kind(Kind::Closed);
        QTest::newRow("chunked") << chunked + "5\r\nhello\r\n0\r\n\r\n" << QByteArray("hello") << -1;
        QTest::newRow("no last chunk") << chunked + "5\r\nhello\r\n"
                                       << QByteArray("hello") << kind(Kind::Closed);
        QTest::newRow("half a chunk") << chunked + "5\r\nhel" << QByteArray("hel") << kind(Kind::Closed);
        QTest::newRow("half the end") << chunked + "5\r\nhello\r\n0\r\n"
                                      << QByteArray("hello") << kind(Kind::Closed);
        QTest::newRow("bad chunk size") << chunked + "zz\r\nhello" << QByteArray() << kind(Kind::Closed);
        QTest::newRow("gzip") << gzip + "\r\n" + gzipOfHello() << QByteArray("hello world") << -1;
        QTest::newRow("damaged gzip")
            << gzip + "\r\n" + QByteArray(40, 'x') << QByteArray() << kind(Kind::Malformed);
        QTest::newRow("endless headers")
            << ok + "X: " + QByteArray(90'000, 'a') + "\r\nX: " + QByteArray(90'000, 'a') +
                   "\r\nX: " + QByteArray(90'000, 'a') + "\r\n\r\nhi"
            << QByteArray() << kind(Kind::TooLarge);
        QTest::newRow("endless header")
            << ok + "X: " + QByteArray(2'000'000, 'a') << QByteArray() << kind(Kind::TooLarge);
    }
    void answersAreWholeOrAFailure()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, body);
        QFETCH(int, failure);
        HttpServer server([&](const Exchange& exchange) {
            exchange->sendRaw(answer);
            exchange->close();
        });
        server.listen();
        HttpClient http;
        const Outcome outcome = await(fetchPieces(http, get(server.url())));
        QCOMPARE(outcome.body, body);
        QVERIFY2((outcome.failure ? static_cast<int>(*outcome.failure) : -1) == failure,
                 qPrintable(outcome.message));
        QVERIFY(failure < 0 ||
                outcome.message.contains(QStringLiteral("127.0.0.1 port %1").arg(server.port())));
    }

    void connectionsThatCannotBeMadeAreExplained()
    {
        HttpClient http;
        quint16 port = 0;
        {
            HttpServer gone([](const Exchange&) {});
            gone.listen();
            port = gone.port();
        }
        Outcome outcome =
            await(fetchPieces(http, get(QUrl(QStringLiteral("http://user:secret@127.0.0.1:%1/").arg(port)))));
        QCOMPARE(outcome.failure, Kind::Unreachable);
        QCOMPARE(outcome.message,
                 QStringLiteral("Could not connect to 127.0.0.1 port %1: Connection refused.").arg(port));

        outcome = await(fetchPieces(http, get(QUrl(QStringLiteral("http://proxied.test/")))));
        QCOMPARE(outcome.failure, Kind::Unresolved);
        QCOMPARE(outcome.message, QStringLiteral("The host \"proxied.test\" could not be found."));

        HttpServer plain([](const Exchange&) {});
        plain.acceptRaw([](QTcpSocket& socket) {
            socket.write("HTTP/1.1 400 Bad Request\r\n\r\n");
            socket.disconnectFromHost();
        });
        plain.listen();
        outcome =
            await(fetchPieces(http, get(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(plain.port())))));
        QCOMPARE(outcome.failure, Kind::Insecure);
    }

    void onlySilenceTimesOut()
    {
        std::vector<Exchange> open;
        HttpServer server([&](const Exchange& exchange) {
            open.push_back(exchange);
            exchange->beginReply(200, {});
            exchange->sendChunk("a");
        });
        server.listen();
        HttpClient http;
        HttpRequest request = get(server.url());
        request.idleTimeout = 300ms;
        Task<Outcome> task = fetchPieces(http, request);
        // Longer in all than the time-out, never silent for that long.
        for (int i = 0; i < 8; ++i) {
            QTest::qWait(100);
            open.front()->sendChunk("b");
        }
        QVERIFY(!task.isFinished());
        const Outcome outcome = await(std::move(task));
        QCOMPARE(outcome.failure, Kind::TimedOut);
        QCOMPARE(outcome.body, "abbbbbbbb");
        QVERIFY(outcome.message.endsWith(QLatin1String(" sent nothing for 0.3 seconds.")));
    }

    void bodiesAreBounded()
    {
        HttpServer server(
            [](const Exchange& exchange) { exchange->reply(200, "text/plain", QByteArray(5000, 'x')); });
        server.listen();
        HttpClient http;
        HttpResponse response = await(http.send(get(server.url()), {}));
        QVERIFY_THROWS_EXCEPTION(TransportError, await(response.readAll(4999)));
        HttpResponse again = await(http.send(get(server.url()), {}));
        QCOMPARE(await(again.readUpTo(4999)).size(), 4999);
        HttpResponse whole = await(http.send(get(server.url()), {}));
        QCOMPARE(await(whole.readAll(5000)).size(), 5000);
    }

    void whoeverIsReadSlowlyWaits()
    {
        constexpr qsizetype size = 48 * 1024 * 1024; // more than is kept for a reader
        HttpServer server(
            [](const Exchange& exchange) { exchange->reply(200, "text/plain", QByteArray(size, 'x')); });
        server.listen();
        HttpClient http;
        HttpRequest request = get(server.url());
        request.idleTimeout = 300ms;
        HttpResponse response = await(http.send(request, {}));
        QTest::qWait(1000);
        QCOMPARE(await(response.readAll(size)).size(), size);
    }

    void redirectsAreNotFollowed()
    {
        HttpServer second([](const Exchange& exchange) { exchange->reply(200, "text/plain", "leaked"); });
        second.listen();
        HttpServer first([&](const Exchange& exchange) {
            exchange->sendRaw("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + second.url().toEncoded() +
                              "\r\nContent-Length: 0\r\n\r\n");
        });
        first.listen();
        HttpClient http;
        HttpRequest request = get(first.url());
        request.method = "POST";
        request.body = "secret";
        QCOMPARE(await(http.send(request, {})).status(), 307);
        QCOMPARE(second.acceptedConnections(), 0);
    }

    void whatChangesSomethingIsSentOnce()
    {
        int posts = 0;
        HttpServer server([&](const Exchange& exchange) {
            if (exchange->method() == "GET") {
                exchange->reply(200, "text/plain", "kept open");
                return;
            }
            ++posts;
            exchange->close(); // without an answer, on a connection that was used before
        });
        server.listen();
        HttpClient http;
        await(fetch(http, get(server.url())));
        HttpRequest request = get(server.url());
        request.method = "POST";
        request.body = "{}";
        const Outcome outcome = await(fetchPieces(http, request));
        QCOMPARE(outcome.failure, Kind::Closed);
        QCOMPARE(posts, 1);
    }

    void stopEndsItAtAnyPoint()
    {
        Exchange open;
        HttpServer server([&](const Exchange& exchange) {
            open = exchange;
            if (exchange->path() == "/body") {
                exchange->beginReply(200, {});
                exchange->sendChunk("a");
            }
        });
        server.listen();
        for (const QString& path : {QStringLiteral("/head"), QStringLiteral("/body")}) {
            open.reset();
            HttpClient http;
            std::stop_source stop;
            Task<QByteArray> task = fetch(http, get(server.url().resolved(QUrl(path))), stop.get_token());
            QVERIFY(waitUntil([&] { return open != nullptr; }));
            QVERIFY(!task.isFinished());
            stop.request_stop();
            QVERIFY_THROWS_EXCEPTION(Cancelled, await(std::move(task)));
            QVERIFY(waitUntil([&] { return server.openConnections() == 0; }));
        }

        // While the name is looked up: the look-up has not ended when the request has.
        std::stop_source stop;
        auto http = std::make_unique<HttpClient>();
        Task<QByteArray> task =
            fetch(*http, get(QUrl(QStringLiteral("http://slow.test/"))), stop.get_token());
        QVERIFY(waitUntil([] { return SlowResolver::waiting() == 1; }));
        stop.request_stop();
        QVERIFY_THROWS_EXCEPTION(Cancelled, await(std::move(task)));
        http.reset();
        QCOMPARE(SlowResolver::waiting(), 1);
        SlowResolver::release();
        QVERIFY(waitUntil([] { return SlowResolver::waiting() == 0; }));

        HttpClient another;
        QVERIFY_THROWS_EXCEPTION(Cancelled, await(fetch(another, get(server.url()), stop.get_token())));
    }

    void destroyingClosesTheConnection()
    {
        HttpServer server([](const Exchange& exchange) {
            exchange->beginReply(200, {});
            exchange->sendChunk("a");
        });
        server.listen();
        HttpClient http;
        {
            HttpResponse response = await(http.send(get(server.url()), {}));
            QCOMPARE(await(response.next()), QByteArray("a"));
            const Task<std::optional<QByteArray>> waiting = response.next();
            QCOMPARE(server.openConnections(), 1);
        }
        QVERIFY(waitUntil([&] { return server.openConnections() == 0; }));
    }
};

QTEST_GUILESS_MAIN(HttpClientTest)
#include "HttpClientTest.moc"
