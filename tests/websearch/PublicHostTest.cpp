#include "websearch/PublicHost.h"
#include "websearch/IpAddress.h"
#include "websearch/KnownAddresses.h"

#include <QTest>

#include <array>

using namespace varnel;

namespace {

QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

void addRows(const QStringList& texts, bool expected)
{
    for (const QString& text : texts)
        QTest::addRow("%s", qPrintable(text)) << text << expected;
}

constexpr std::array refusedUrls = {"",
                                    "example.org",
                                    "//example.org",
                                    "ftp://example.org/",
                                    "file:///etc/passwd",
                                    "javascript:alert(1)",
                                    "data:text/html,x",
                                    "http:///path",
                                    "http:example.org",
                                    "http://localhost/",
                                    "http://LOCALHOST:8080/",
                                    "http://localhost./",
                                    "http://LocalHost../",
                                    "http://a.LOCAL/",
                                    "http://a.local./",
                                    "http://db.INTERNAL.",
                                    "http://127.0.0.1./",
                                    "http://127.1/",
                                    "http://127.1./",
                                    "http://0x7f.1/",
                                    "http://0x7f.1./",
                                    "http://0177.0.0.1/",
                                    "http://2130706433/",
                                    "http://2130706433./",
                                    "http://0x7f000001",
                                    "http://017700000001/",
                                    "http://%6cocalhost/",
                                    "http://%31%32%37.0.0.1/",
                                    "http://１２７.０.０.１/",
                                    "http://127。0。0。1/",
                                    "http://①②⑦.0.0.1/",
                                    "http://ⓛocalhost/",
                                    "http://[::1]/",
                                    "http://[::]/",
                                    "http://[::ffff:8.8.8.8]/",
                                    "http://[2001:4860:4860::8888]/",
                                    "http://[fe80::1%25eth0]/",
                                    "http://user@example.org/",
                                    "http://user:word@example.org/",
                                    "http://@example.org/",
                                    "http://example.org:80@10.0.0.1/",
                                    "http://10.0.0.1\\@example.org/",
                                    "http:\\\\example.org\\",
                                    "http://example.org/a\\b",
                                    "http://exa\nmple.org/",
                                    "http://example.org/\r\nHost: x",
                                    "http://example.org/\x01",
                                    "http://ex ample.org/",
                                    "http://a..b/",
                                    "http://./",
                                    "http://%00/"};

} // namespace

class PublicHostTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostsAreJudgedAsWritten_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("isPublic");
        addRows(words("localhost a.localhost .localhost printer.local .local a.b.local db.internal .internal "
                      "0.0.0.0 0.1.2.3 10.0.0.0 10.1.2.3 10.255.255.255 127.0.0.1 127.1.2.3 127.255.255.255 "
                      "100.64.0.1 100.100.1.1 100.127.255.255 169.254.0.0 169.254.169.254 172.16.0.1 "
                      "172.20.1.1 172.31.255.255 192.168.0.0 192.168.1.1 192.168.255.255 010.0.0.1 "
                      "127.000.000.001 +10.1.2.3 -0.0.0.0 ::1 :: fe80::1 fc00::1 2001:4860:4860::8888 "
                      "::ffff:8.8.8.8 a:b 64:ff9b::808:808 2002:7f00:1::"),
                false);
        addRows(
            words(
                "example.org localhost.example localhosts mylocalhost notlocal internal local "
                "local.example internal.example.com Localhost a.LOCAL localhost. 127.0.0.1. "
                "8.8.8.8 1.1.1.1 9.255.255.255 11.0.0.0 100.63.255.255 100.128.0.1 126.1.2.3 128.0.0.1 "
                "169.253.1.1 169.255.1.1 172.15.255.255 172.32.0.1 191.168.1.1 192.167.1.1 192.169.1.1 "
                "192.0.0.1 224.0.0.1 255.255.255.255 240.0.0.1 256.1.1.1 10.256.1.1 10.1.2.300 "
                "10.0.0 10.0.0.0.1 127.1 10.0.0.a 10..0.1 .10.0.0 0x7f.0.0.1 10.-1.0.1 2130706433 1e1.0.0.1 "
                "10.1.2.99999999999999999999 xn--bcher-kva.example bücher.example 10.1.2.٣ a_b.example"),
            true);
    }
    void hostsAreJudgedAsWritten()
    {
        QFETCH(QString, host);
        QTEST(isPublicHost(host), "isPublic");
    }

    void urlsAreReadAsTheyAreRequested_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url"); // empty when it is refused
        const auto row = [](const char* text, const char* url = "") {
            QTest::addRow("%s", text) << QString::fromUtf8(text) << QString::fromUtf8(url);
        };
        row(" https://Example.ORG/A?b=C#d ", "https://example.org/A?b=C#d");
        row("HTTP://example.org:8080", "http://example.org:8080");
        row("https://example.org./a", "https://example.org/a");
        row("https://bücher.example/ü", "https://xn--bcher-kva.example/%C3%BC");
        row("https://example.org/a b", "https://example.org/a%20b");
        row("https://example.org/@user", "https://example.org/@user");
        row("https://8.8.8.8/", "https://8.8.8.8/");
        for (const char* const text : refusedUrls)
            row(text);
    }
    void urlsAreReadAsTheyAreRequested()
    {
        QFETCH(QString, text);
        const std::optional<QUrl> url = publicPageUrl(text);
        QTEST(url ? QString::fromLatin1(url->toEncoded()) : QString(), "url");
    }

    void addressesAreJudgedByTheirBlock_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isPublic");
        addRows(words("8.8.8.8 1.1.1.1 9.255.255.255 11.0.0.0 100.63.255.255 100.128.0.0 172.15.255.255 "
                      "172.32.0.0 192.0.1.0 192.167.255.255 198.17.255.255 198.20.0.0 223.255.255.255 "
                      "2606:4700:4700::1111 2001:4860:4860::8888 2a00:1450:4001::200e 3ffe::1"),
                true);
        addRows(
            words(
                "0.0.0.0 10.0.0.1 100.64.0.0 100.127.255.255 127.0.0.1 169.254.169.254 172.16.0.0 "
                "172.31.255.255 192.0.0.8 192.0.2.1 192.88.99.1 192.168.0.1 198.18.0.1 198.19.255.255 "
                "198.51.100.1 203.0.113.1 224.0.0.1 239.1.1.1 240.0.0.1 255.255.255.255 :: ::1 "
                "::ffff:8.8.8.8 ::8.8.8.8 64:ff9b::808:808 64:ff9b:1::1 100::1 2001::1 2001:1::1 2001:db8::1 "
                "2002:808:808::1 3fff::1 fc00::1 fd12:3456::1 fe80::1 fec0::1 ff02::1 4000::1"),
            false);
    }
    void addressesAreJudgedByTheirBlock()
    {
        QFETCH(QString, text);
        const auto address = parseIpAddress(text.toLatin1());
        QVERIFY(address);
        QTEST(isPublicAddress(*address), "isPublic");
    }

    void addressesAreKnownFromTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("isKnown");
        const auto row = [](const char* text, const char* url, bool isKnown) {
            QTest::addRow("%s in %s", url, text)
                << QString::fromUtf8(text) << QString::fromUtf8(url) << isKnown;
        };
        row("Read https://example.org/a?b=c please", "https://example.org/a?b=c", true);
        row("see (example.org/a), thanks", "https://Example.ORG/a/", true);
        row("on example.org.", "https://example.org/", true);
        row("on EXAMPLE.org/a#part", "http://example.org/a#other", true);
        row("<https://example.org/a>", "https://example.org/a", true);
        row("https://example.org/a?b=c", "https://example.org/a?b=", false);
        row("https://example.org/a?b=", "https://example.org/a?b=secret", false);
        row("https://example.org/abc", "https://example.org/a", false);
        row("https://example.org/a/b", "https://example.org/a", false);
        row("https://example.org/a", "https://example.org/A", false);
        row("https://notexample.org/", "https://example.org/", false);
        row("mail@example.org", "https://example.org/", false);
        row("https://example.org.evil.test/", "https://example.org/", false);
        row("例https://example.org/a。例", "https://example.org/a", true);
        row("", "https://example.org/", false);
        row("https://example.org/a/", "https://example.org/a//", true);
        row("https://example.org/a", "https://example.org/a//", false);
        row("https://example.org/a", "\nhttps://example.org/a ", true);
        const char* const sentence = "https://example.org/a and our figure: 42";
        row(sentence, "https://example.org/a", true);
        row(sentence, sentence, false);
        for (const char* const blank : {"a\tb", "a\nb", "a\u00a0b", "a\u2028b", "a\u3000b"})
            row(blank, blank, false);
    }
    void addressesAreKnownFromTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        KnownAddresses known;
        known.learn(QStringLiteral("something else"));
        known.learn(text);
        QTEST(known.contains(url), "isKnown");
    }
};

QTEST_GUILESS_MAIN(PublicHostTest)
#include "PublicHostTest.moc"
