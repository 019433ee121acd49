#include "providers/VarnelError.h"
#include "providers/credentials/ApiBase.h"
#include "providers/credentials/CredentialWorker.h"
#include "providers/credentials/KeyLookup.h"
#include "providers/credentials/ModelFilter.h"
#include "store/HttpUrl.h"
#include "support/Await.h"
#include "support/Keyring.h"
#include "support/MemorySecretStore.h"

#include <QTest>

using namespace varnel;
using namespace varnel::test;

namespace {

using Items = QMap<QString, QByteArray>;
using Variables = QMap<QByteArray, QByteArray>;

Environment environmentOf(const Variables& variables)
{
    return [variables](const char* name) {
        const auto found = variables.constFind(name);
        return found == variables.constEnd() ? std::nullopt : std::optional(*found);
    };
}

QString saveFailure(SecretStore& secrets, const QString& key)
{
    try {
        saveKey(secrets, QStringLiteral("OPENAI_API_KEY"), key);
    } catch (const VarnelError& error) {
        return error.kind() == VarnelError::Kind::Api ? error.message() : QStringLiteral("wrong kind");
    }
    return QString();
}

QStringList names(const std::vector<ModelOffer>& offers)
{
    QStringList names;
    for (const ModelOffer& offer : offers)
        names.append((offer.provider ? rawValue(*offer.provider) + u':' : QString()) + offer.model);
    return names;
}

} // namespace

class CredentialsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysAreFoundInOrder_data()
    {
        QTest::addColumn<RemoteProvider>("provider");
        QTest::addColumn<Items>("saved");
        QTest::addColumn<Variables>("variables");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("line");
        const auto row = [](const char* name, RemoteProvider provider, const Items& saved,
                            const Variables& variables, const char* key, const char* line) {
            QTest::newRow(name) << provider << saved << variables << QString::fromUtf8(key)
                                << QString::fromUtf8(line);
        };
        const auto gemini = RemoteProvider::Gemini;
        const auto second = QStringLiteral("GEMINI_API_KEY");
        row("nothing", gemini, {}, {}, "", "Not set");
        row("blank everywhere", gemini, {{second, " \n"}}, {{"GOOGLE_API_KEY", "\t "}}, "", "Not set");
        row("saved before environment", gemini, {{second, " k1\n"}}, {{"GOOGLE_GEMINI_API_KEY", "k2"}}, "k1",
            "Keychain · GEMINI_API_KEY. Also set in GOOGLE_GEMINI_API_KEY.");
        row("saved and two variables", gemini, {{second, "k1"}},
            {{"GOOGLE_API_KEY", "k2"}, {"GEMINI_API_KEY", "k3"}, {"GOOGLE_GEMINI_API_KEY", " "}}, "k1",
            "Keychain · GEMINI_API_KEY. Also set in GEMINI_API_KEY, GOOGLE_API_KEY.");
        row("blank saved item is passed over", gemini,
            {{QStringLiteral("GOOGLE_GEMINI_API_KEY"), "  "}, {second, "k1"}}, {}, "k1",
            "Keychain · GEMINI_API_KEY");
        row("first variable", RemoteProvider::DeepSeek, {},
            {{"DEEPSEEK_API_KEY", "k1"}, {"DEEPSEEK_API_TOKEN", " k2 "}}, "k2",
            "Environment variable DEEPSEEK_API_TOKEN");
        row("another provider's key", RemoteProvider::OpenAi, {{second, "k1"}}, {{"GEMINI_API_KEY", "k"}}, "",
            "Not set");
    }
    void keysAreFoundInOrder()
    {
        QFETCH(RemoteProvider, provider);
        QFETCH(Items, saved);
        QFETCH(Variables, variables);
        MemorySecretStore secrets;
        secrets.items = saved;
        const Environment environment = environmentOf(variables);
        const auto key = resolveProviderKey(provider, secrets, environment, Unlocking::Never);
        QTEST(key ? key->key : QString(), "key");
        QTEST(credentialLine(provider, key, environment), "line");
        const auto available = availableProviders(secrets, environment, Unlocking::Never);
        QCOMPARE(std::find(available.begin(), available.end(), provider) != available.end(), key.has_value());
    }

    void accountsAndVariablesMayDiffer()
    {
        MemorySecretStore secrets;
        const KeyNames keyNames{.accounts = {QStringLiteral("A"), QStringLiteral("shared")},
                                .variables = {QStringLiteral("A")}};
        const Environment environment = environmentOf({{"shared", "no"}});
        QVERIFY(!resolveKey(keyNames, secrets, environment, Unlocking::Never));
        secrets.items = {{QStringLiteral("shared"), "yes"}};
        QVERIFY((resolveKey(keyNames, secrets, environment, Unlocking::Never) ==
                 ResolvedKey{QStringLiteral("yes"), KeychainOrigin{QStringLiteral("shared")}}));
    }

    void savingTrimsAndRefuses()
    {
        MemorySecretStore secrets;
        const auto account = QStringLiteral("OPENAI_API_KEY");
        QCOMPARE(saveFailure(secrets, QStringLiteral(" sk-1 \r\n")), QString());
        QCOMPARE(secrets.items.value(account), QByteArray("sk-1"));
        for (const QChar character : {QChar(u'\r'), QChar(u'\n'), QChar(u'\0')})
            QVERIFY(
                saveFailure(secrets, QStringLiteral("sk-") + character + u'2').contains(u"was not saved"));
        QVERIFY(!saveFailure(secrets, QStringLiteral(" \n")).isEmpty());
        QCOMPARE(secrets.items.value(account), QByteArray("sk-1"));

        secrets.failingAdditions = 1;
        QCOMPARE(saveFailure(secrets, QStringLiteral("sk-3")),
                 QStringLiteral("Keychain save failed (-34018)."));
        QCOMPARE(secrets.items.value(account), QByteArray("sk-1")); // put back
        secrets.failingAdditions = 2;
        QVERIFY(!saveFailure(secrets, QStringLiteral("sk-3")).isEmpty());
        QVERIFY(secrets.items.isEmpty());
    }

    void workerFindsWhatItSaved()
    {
        if (!keyringInstalled())
            QSKIP("dbus, gnome-keyring and libsecret-tools are needed");
        Keyring keyring;
        CredentialWorker worker(systemSecretStore(), environmentOf({{"CLAUDE_AI_API_KEY", "from outside"}}));
        const auto status = [&worker](RemoteProvider provider) {
            return await(worker.statuses(Unlocking::Never)).at(static_cast<std::size_t>(provider)).line;
        };
        QCOMPARE(status(RemoteProvider::Claude), QStringLiteral("Environment variable CLAUDE_AI_API_KEY"));
        const QString account = savingAccount(RemoteProvider::Claude);
        await(worker.save(account, QStringLiteral(" key 🔑 ")));
        QCOMPARE(keyring.secretTool({QStringLiteral("lookup"), QStringLiteral("service"),
                                     QStringLiteral("app.varnel"), QStringLiteral("account"), account}),
                 QByteArray("key 🔑"));
        QCOMPARE(await(worker.providerKey(RemoteProvider::Claude))->key, QStringLiteral("key 🔑"));
        QVERIFY(await(worker.remove(account)));
        QCOMPARE(status(RemoteProvider::Claude), QStringLiteral("Environment variable CLAUDE_AI_API_KEY"));
        keyring.endBus();
        QVERIFY_THROWS_EXCEPTION(VarnelError, await(worker.save(account, QStringLiteral("k"))));
    }

    void modelsOfAKind()
    {
        const QStringList installed{QStringLiteral("llama3:8b"), QStringLiteral("qwen2.5vl:7b"),
                                    QStringLiteral("LLaVA:13b"), QStringLiteral("minicpm-v:8b")};
        const auto& all = allRemoteProviders();
        QCOMPARE(modelsFor(AttachmentKind::Everything, installed, {}).size(), std::size_t(4));
        QCOMPARE(names(modelsFor(AttachmentKind::Images, installed, {RemoteProvider::DeepSeek})),
                 (QStringList{QStringLiteral("qwen2.5vl:7b"), QStringLiteral("LLaVA:13b"),
                              QStringLiteral("deepseek:deepseek-v4-flash-vision-exp")}));
        const QStringList pdf = names(modelsFor(AttachmentKind::PdfDocuments, installed, all));
        QCOMPARE(pdf.size(), 3 + 4 + 3 + 3);
        QCOMPARE(pdf.first(), QStringLiteral("gemini:gemini-2.5-flash"));
    }

    void modelsByTheirNames_data()
    {
        QTest::addColumn<RemoteProvider>("provider");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("images");
        QTest::addColumn<bool>("pdf");
        const auto row = [](RemoteProvider provider, const char* model, bool images, bool pdf) {
            QTest::newRow(model) << provider << QString::fromLatin1(model) << images << pdf;
        };
        row(RemoteProvider::OpenAi, "gpt-4-turbo", true, false);
        row(RemoteProvider::OpenAi, "GPT-4o-mini", true, true);
        row(RemoteProvider::OpenAi, "my-gpt-5", true, false);
        row(RemoteProvider::DeepSeek, "deepseek-chat", false, false);
        row(RemoteProvider::DeepSeek, "deepseek-VISION", true, false);
        row(RemoteProvider::OpenRouter, "openai/gpt-4-turbo", true, false);
        row(RemoteProvider::OpenRouter, "openai/gpt-4.1", true, true);
        row(RemoteProvider::OpenRouter, "x/some-vision", true, false);
        row(RemoteProvider::OpenRouter, "mistral/large", false, false);
        row(RemoteProvider::Gemini, "anything", true, true);
    }
    void modelsByTheirNames()
    {
        QFETCH(RemoteProvider, provider);
        QFETCH(QString, model);
        QTEST(remoteModelReads(AttachmentKind::Images, provider, model), "images");
        QTEST(remoteModelReads(AttachmentKind::PdfDocuments, provider, model), "pdf");
    }

    void basesComeFromTheEnvironment()
    {
        const ApiBases bases(environmentOf({{"VARNEL_OPENAI_BASE", " http://127.0.0.1:1/gate/v1/?tenant=a "},
                                            {"VARNEL_CLAUDE_BASE", "ftp://user:secret@example.org"},
                                            {"VARNEL_BRAVE_BASE", "nonsense"},
                                            {"VARNEL_GEMINI_BASE", " "}}));
        QCOMPARE(endpointUrl(bases.url(ApiBase::OpenAi), QStringLiteral("chat/completions")),
                 QUrl(QStringLiteral("http://127.0.0.1:1/gate/v1/chat/completions?tenant=a")));
        QCOMPARE(endpointUrl(bases.url(ApiBase::DeepSeek), QStringLiteral("chat/completions")).path(),
                 QStringLiteral("/chat/completions"));
        QCOMPARE(bases.url(ApiBase::Claude).scheme(), QStringLiteral("https"));
        QCOMPARE(bases.complaints().size(), 2);
        QVERIFY(bases.complaints().first().contains(u"VARNEL_CLAUDE_BASE"));
        QVERIFY(!bases.complaints().first().contains(u"secret"));
    }
};

QTEST_GUILESS_MAIN(CredentialsTest)
#include "CredentialsTest.moc"
