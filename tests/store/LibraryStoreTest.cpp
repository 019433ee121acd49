#include "store/LibraryStore.h"
#include "store/ConversationKeeper.h"
#include "store/LibraryPath.h"
#include "store/LibraryTexts.h"
#include "store/StoredValues.h"

#include "StoreFixtures.h"
#include "support/Await.h"
#include "support/ManualClock.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

using namespace varnel;
using namespace varnel::test;

namespace {

LibraryItem stored(LibraryKind kind, const QString& relativePath)
{
    return {.id = QUuid::createUuid(),
            .kind = kind,
            .title = QStringLiteral("A title"),
            .note = {},
            .folder = QStringLiteral("Library"),
            .relativePath = relativePath,
            .urlString = std::nullopt,
            .createdAt = noon,
            .deletedAt = std::nullopt};
}

/// The keys of the first item of an index.
QStringList keysOf(const QString& root)
{
    return QJsonDocument::fromJson(contentsOf(LibraryStore::indexIn(root))).array().first().toObject().keys();
}

} // namespace

class LibraryStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filesAreImported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("path"); // with * for the identifier
        QTest::addColumn<LibraryKind>("kind");
        QTest::addColumn<QString>("mime"); // empty: no media
        using enum LibraryKind;
        QTest::newRow("no extension") << "notes" << " \n" << "notes" << "Library/*.bin" << File << "";
        QTest::newRow("upper case") << "Photo.JPG" << "Trips" << "Photo" << "Trips/*.JPG" << Image
                                    << "image/jpeg";
        QTest::newRow("two dots") << "a.b.pdf" << " x/y " << "a.b" << "x/y/*.pdf" << Pdf << "application/pdf";
        QTest::newRow("hidden") << ".png" << "ü 1" << ".png" << "ü 1/*.bin" << File << "";
        QTest::newRow("tiff") << "a.TIFF" << "" << "a" << "Library/*.TIFF" << Image << "image/tiff";
        QTest::newRow("odd extension") << "a.b\nc" << "" << "a" << "Library/*.bin" << File << "";
        QTest::newRow("heic") << "a.heic" << "" << "a" << "Library/*.heic" << Image << "image/heic";
    }
    void filesAreImported()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(QString, mime);
        QFETCH(QString, path);
        const QTemporaryDir scratch;
        const QString source = scratch.filePath(name);
        const QString root = scratch.filePath(QStringLiteral("data"));
        writeFile(source, "contents");
        LibraryStore library(root);
        library.addLink(QStringLiteral("before"), QStringLiteral("https://x.example"), {}, {}, noon);
        const LibraryItem item = library.importFile(QUrl::fromLocalFile(source), folder, noon);
        QTEST(item.title, "title");
        QTEST(item.kind, "kind");
        const QString identifier = item.relativePath->section(u'/', -1).left(36);
        QVERIFY(!QUuid::fromString(identifier).isNull());
        QCOMPARE(QString(*item.relativePath).replace(identifier, QStringLiteral("*")), path);
        QCOMPARE(contentsOf(root + u'/' + *item.relativePath), QByteArray("contents"));
        const std::optional<PromptMedia> media = mediaOf(root, item);
        QCOMPARE(media ? media->mime : QString(), mime);
        QVERIFY(!media || media->data == "contents");
        QVERIFY(LibraryStore(root).items() == library.items());
        QCOMPARE(library.items().front(), item);
        QCOMPARE(namesIn(root).filter(QStringLiteral(".saving")).size(), 0);
    }

    void onlyPlainFilesAreImported_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("problem");
        QTest::newRow("pipe") << "fifo" << "is not a regular file.";
        QTest::newRow("device") << "/dev/zero" << "is not a regular file.";
        QTest::newRow("terminal") << "/dev/tty" << ""; // there may be none
        QTest::newRow("folder") << "folder" << "is a folder, not a file.";
        QTest::newRow("missing") << "missing" << "could not be opened: No such file or directory";
        QTest::newRow("too large") << "large" << "is larger than 100 MiB, the most that can be imported.";
        QTest::newRow("web address") << "https://me:secret@x.example/a.pdf"
                                     << "https://me@x.example/a.pdf is no file on this computer.";
    }
    void onlyPlainFilesAreImported()
    {
        QFETCH(QString, source);
        QFETCH(QString, problem);
        const QTemporaryDir scratch;
        QCOMPARE(::mkfifo(qPrintable(scratch.filePath(QStringLiteral("fifo"))), 0600), 0);
        QVERIFY(QDir(scratch.path()).mkdir(QStringLiteral("folder")));
        QFile large(scratch.filePath(QStringLiteral("large")));
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(largestImport + 1));
        const QUrl url =
            source.contains(u':') ? QUrl(source) : QUrl::fromLocalFile(QDir(scratch.path()).filePath(source));
        LibraryStore library(scratch.filePath(QStringLiteral("data")));
        const QString said = failureOf([&] { library.importFile(url, {}, noon); });
        QVERIFY2(!said.isEmpty() && said.contains(problem), qPrintable(said));
        QVERIFY(library.items().empty());
        QCOMPARE(namesIn(library.root()).size(), 0);
    }

    // Names from a dialog and paths from an index somebody else wrote, alike.
    void pathsStayInside_data()
    {
        QTest::addColumn<QString>("folder");
        for (const char* folder : {"..",
                                   "../x",
                                   "a/../../x",
                                   "/etc",
                                   "~",
                                   "~/x",
                                   "a\\b",
                                   "a//b",
                                   "a/",
                                   ".",
                                   "./a",
                                   "a/./b",
                                   "Backups",
                                   "backups/x",
                                   "BACKUPS.",
                                   "sessions.json",
                                   "Sessions.JSON",
                                   "library.json",
                                   "drafts.json/x",
                                   "recovery.json",
                                   "sessions.json.saving",
                                   "a\nb",
                                   "\x7f",
                                   "link"})
            QTest::newRow(folder) << QString::fromUtf8(folder);
        QTest::newRow("NUL") << QString(QChar(0)) + u'x';
        QTest::newRow("wide letters") << QString::fromUtf8("Ｂａｃｋｕｐｓ");
    }
    void pathsStayInside()
    {
        QFETCH(QString, folder);
        const QTemporaryDir scratch;
        const QString root = scratch.filePath(QStringLiteral("data"));
        const QString victim = scratch.filePath(QStringLiteral("x/secret.txt"));
        writeFile(victim, "secret");
        writeFile(root + QStringLiteral("/sessions.json"), "[]");
        QVERIFY(QFile::link(scratch.filePath(QStringLiteral("x")), root + QStringLiteral("/link")));
        const QStringList before =
            namesIn(root) + namesIn(scratch.path()) + namesIn(QFileInfo(victim).path());
        LibraryStore library(root);
        QVERIFY2(failureOf([&] {
                     library.importFile(QUrl::fromLocalFile(victim), folder, noon);
                 }).contains(QStringLiteral("cannot be used: ")),
                 "import");
        QCOMPARE(namesIn(root) + namesIn(scratch.path()) + namesIn(QFileInfo(victim).path()), before);

        LibraryItem hostile = stored(LibraryKind::File, folder + QStringLiteral("/secret.txt"));
        const QString text = attachmentText(root, hostile);
        QVERIFY2(text.contains(QStringLiteral("The file could not be attached.")) &&
                     !text.contains(QStringLiteral("\nsecret")),
                 qPrintable(text));
        hostile.kind = LibraryKind::Image;
        QVERIFY(!failureOf([&] { mediaOf(root, hostile); }).isEmpty());
        if (!folder.contains(QLatin1String("link"))) {
            library.add(hostile);
            library.removeForGood(hostile.id);
            QVERIFY(library.items().empty());
        }
        QCOMPARE(contentsOf(victim), QByteArray("secret"));
        QCOMPARE(contentsOf(root + QStringLiteral("/sessions.json")), QByteArray("[]"));
    }

    void deletedItemsStayAndComeBack()
    {
        const QTemporaryDir scratch;
        const QString root = scratch.filePath(QStringLiteral("data"));
        writeFile(scratch.filePath(QStringLiteral("a.png")), "x");
        LibraryStore library(root);
        const LibraryItem item =
            library.importFile(QUrl::fromLocalFile(scratch.filePath(QStringLiteral("a.png"))), {}, noon);
        QCOMPARE(keysOf(root),
                 QStringList({QStringLiteral("createdAt"), QStringLiteral("folder"), QStringLiteral("id"),
                              QStringLiteral("kind"), QStringLiteral("note"), QStringLiteral("relativePath"),
                              QStringLiteral("title")}));
        library.markDeleted(item.id, noon);
        QVERIFY(keysOf(root).contains(QStringLiteral("deletedAt")));
        QVERIFY(!library.find(item.id) && library.liveItems().empty());
        QCOMPARE(LibraryStore(root).items(), library.items());
        library.restore(item.id);
        QCOMPARE(*library.find(item.id), item);
        library.removeForGood(QUuid::createUuid());
        library.removeForGood(item.id);
        QVERIFY(library.items().empty());
        QCOMPARE(namesIn(root + QStringLiteral("/Library")).size(), 0);
    }

    void unfinishedCopiesAreRemovedAndNothingElse_data()
    {
        QTest::addColumn<QString>("path"); // # for an identifier
        QTest::addColumn<bool>("isRemoved");
        QTest::newRow("unfinished") << "Library/#.txt.saving" << true;
        QTest::newRow("deep") << "a/.b/#.bin.saving" << true;
        QTest::newRow("just written") << "Library/young-#.txt.saving" << false;
        QTest::newRow("finished") << "Library/#.txt" << false;
        QTest::newRow("finished, of a file x.saving") << "Library/#.saving" << false;
        QTest::newRow("no name of ours") << "Library/notes.txt.saving" << false;
        QTest::newRow("in a backup") << "Backups/x/Library/#.txt.saving" << false;
        QTest::newRow("own file") << "sessions.json.saving" << false;
        QTest::newRow("behind a link") << "../elsewhere/#.txt.saving" << false;
    }
    void unfinishedCopiesAreRemovedAndNothingElse()
    {
        QFETCH(QString, path);
        const QTemporaryDir scratch;
        const QString root = scratch.filePath(QStringLiteral("data"));
        const bool isYoung = path.contains(QStringLiteral("young-"));
        path.remove(QStringLiteral("young-")).replace(u'#', uuidText(QUuid::createUuid()));
        QVERIFY(QDir().mkpath(root));
        QVERIFY(QFile::link(scratch.filePath(QStringLiteral("elsewhere")), root + QStringLiteral("/link")));
        QFile file(root + u'/' + path);
        writeFile(file.fileName(), "part");
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (!isYoung)
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                     QFileDevice::FileModificationTime));
        removeUnfinishedCopies(root, {});
        QTEST(!file.exists(), "isRemoved");
    }

    void unfinishedCopiesAreLookedForOnceTheStartIsOver()
    {
        const QTemporaryDir scratch;
        QFile part(
            scratch.filePath(QStringLiteral("Library/%1.txt.saving").arg(uuidText(QUuid::createUuid()))));
        writeFile(part.fileName(), "part");
        QVERIFY(part.open(QIODevice::ReadWrite) &&
                part.setFileTime(QDateTime::fromSecsSinceEpoch(1), QFileDevice::FileModificationTime));
        ManualClock clock;
        ConversationKeeper keeper(scratch.path(), clock, [](const SaveStatus&) {});
        keeper.load({});
        clock.advance(ConversationKeeper::tidyingPause);
        QVERIFY(waitUntil([&] { return !part.exists(); }));
    }

    void unreadableIndexIsSetAside()
    {
        const QTemporaryDir scratch;
        writeFile(LibraryStore::indexIn(scratch.path()), "[{\"id\": 1}]");
        std::optional<SetAside> kept;
        LibraryStore library(scratch.path(), [&kept](const SaveQueue::Save& save) { kept = save({}); });
        QVERIFY(library.items().empty());
        QVERIFY2(library.loadProblem().value_or(QString()).endsWith(
                     QStringLiteral("cannot be read. [0].id: expected a string, found a number")),
                 qPrintable(*library.loadProblem()));
        library.addLink(QStringLiteral("t"), QStringLiteral("u"), {}, {}, noon);
        QVERIFY(kept);
        QCOMPARE(contentsOf(kept->path), QByteArray("[{\"id\": 1}]"));
        QVERIFY(keysOf(scratch.path()).contains(QStringLiteral("urlString")));
        QVERIFY(!keysOf(scratch.path()).contains(QStringLiteral("relativePath")));
    }

    void failedIndexLeavesNoCopy()
    {
        const QTemporaryDir scratch;
        QVERIFY(::chmod(qPrintable(scratch.path()), 0777) == 0);
        const QString root = scratch.filePath(QStringLiteral("data"));
        writeFile(scratch.filePath(QStringLiteral("a.txt")), "x");
        QVERIFY(QDir().mkpath(root + QStringLiteral("/Library")));
        QVERIFY(::chmod(qPrintable(root + QStringLiteral("/Library")), 0777) == 0);
        QVERIFY(::chmod(qPrintable(root), 0555) == 0);
        LibraryStore library(root);
        {
            const AsNobody nobody;
            QVERIFY(!failureOf([&] {
                         library.importFile(QUrl::fromLocalFile(scratch.filePath(QStringLiteral("a.txt"))),
                                            {}, noon);
                     }).isEmpty());
        }
        QVERIFY(library.items().empty());
        QCOMPARE(namesIn(root + QStringLiteral("/Library")).size(), 0);
    }

    void itemsSayWhatTheyHold_data()
    {
        QTest::addColumn<LibraryKind>("kind");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("attachment"); // behind the first lines; %1 for the stored file
        QTest::addColumn<QString>("markdown");
        using enum LibraryKind;
        const QByteArray cut = QByteArray(largestAttachedText - 3, 'x');
        const QString cutText =
            QString::fromLatin1(cut) +
            QStringLiteral("\n[The file goes on: only the first 256 of its 257 KiB are given here.]");
        QTest::newRow("image") << Image << QByteArray("x") << "Image attached at %1." << "Image file: f.x";
        QTest::newRow("PDF") << Pdf << QByteArray("x") << "PDF attached at %1. Text was not extracted."
                             << "PDF file: f.x";
        QTest::newRow("text") << File << QByteArray("\xEF\xBB\xBFü\n") << QString::fromUtf8("ü\n")
                              << "File: f.x";
        QTest::newRow("bytes") << File << QByteArray("\xC3") << "File attached at %1. It is not text."
                               << "File: f.x";
        QTest::newRow("NUL") << File << QByteArray("a\0b", 3) << "File attached at %1. It is not text."
                             << "File: f.x";
        QTest::newRow("long") << File << cut + QByteArray("\xF0\x9F\x99\x82").repeated(2) << cutText
                              << "File: f.x";
    }
    void itemsSayWhatTheyHold()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, attachment);
        QFETCH(QString, markdown);
        QFETCH(LibraryKind, kind);
        const QTemporaryDir scratch;
        writeFile(scratch.filePath(QStringLiteral("Library/f.x")), contents);
        LibraryItem item = stored(kind, QStringLiteral("Library/f.x"));
        item.note = QStringLiteral(" why ");
        const QString first = u'[' + QString(rawValue(kind)) + QStringLiteral("] A title\nNote: why\n");
        QCOMPARE(attachmentText(scratch.path(), item),
                 first + attachment.replace(QStringLiteral("%1"),
                                            scratch.filePath(QStringLiteral("Library/f.x"))));
        QCOMPARE(markdownText(item), QStringLiteral("# A title\n\nNote: why\n\n") + markdown + u'\n');
    }

    void linksSayTheirAddress()
    {
        LibraryItem item = stored(LibraryKind::Link, {});
        item.relativePath.reset();
        item.title = QStringLiteral("two\nlines");
        item.urlString = QStringLiteral("https://x.example/");
        QCOMPARE(attachmentText({}, item), QStringLiteral("[link] two lines\nLink: https://x.example/"));
        QCOMPARE(markdownText(item), QStringLiteral("# two lines\n\nLink: https://x.example/\n"));
    }
};

QTEST_GUILESS_MAIN(LibraryStoreTest)
#include "LibraryStoreTest.moc"
