// The speech engine that says the words: which engine is chosen, and the real flite engine, which
// must offer an English voice and take a word without an error.
#include "english_voice.h"
#include "skip.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTextToSpeech>

using namespace kuru;

class TestEnglishVoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void engineChoice_data()
    {
        QTest::addColumn<QStringList>("engines");
        QTest::addColumn<bool>("daemon");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("none") << QStringList() << false << QString();
        QTest::newRow("none, daemon running") << QStringList() << true << QString();
        QTest::newRow("both, no daemon") << QStringList { "speechd", "flite" } << false << "flite";
        QTest::newRow("both, daemon running") << QStringList { "flite", "speechd" } << true << "speechd";
        QTest::newRow("flite only, daemon running") << QStringList { "flite" } << true << "flite";
        QTest::newRow("speechd only, no daemon") << QStringList { "speechd" } << false << "speechd";
        QTest::newRow("another before speechd") << QStringList { "speechd", "mock" } << false << "mock";
    }
    void engineChoice()
    {
        QFETCH(QStringList, engines);
        QFETCH(bool, daemon);
        QFETCH(QString, chosen);
        QCOMPARE(chooseSpeechEngine(engines, daemon), chosen);
    }

    // An engine that is not installed makes no voice and says which one is missing.
    void missingEngine()
    {
        EnglishVoice voice(QStringLiteral("no-such-engine"));
        QVERIFY(voice.unavailable().contains(QStringLiteral("no-such-engine")));
        QVERIFY(voice.voices().isEmpty());
        voice.say(QStringLiteral("apple")); // dropped, not a crash
    }

    void fliteSaysAnEnglishWord()
    {
        const QStringList engines = QTextToSpeech::availableEngines();
        qInfo("speech engines installed: %s", qPrintable(engines.join(QStringLiteral(", "))));
        if (!engines.contains(QStringLiteral("flite")))
            KURU_SKIP("the flite speech engine is not installed (Debian package qt6-speech-flite-plugin)");
        QElapsedTimer loading;
        loading.start();
        EnglishVoice voice(QStringLiteral("flite"));
        qInfo("flite loaded in %lld ms", loading.elapsed());
        QVERIFY2(voice.unavailable().isEmpty(), qPrintable(voice.unavailable()));
        QCOMPARE(voice.engine(), QStringLiteral("flite"));
        const QStringList voices = voice.voices();
        qInfo("English voices: %s", qPrintable(voices.join(QStringLiteral(", "))));
        QVERIFY(!voices.isEmpty());
        for (const QString& name : voices)
            QVERIFY2(name.contains(QStringLiteral("(en")), qPrintable(name));

        QSignalSpy states(voice.speech(), &QTextToSpeech::stateChanged);
        QElapsedTimer saying;
        saying.start();
        voice.say(QStringLiteral("apple"));
        // Asking returns at once; the engine works on without the caller.
        QVERIFY2(saying.elapsed() < 1000, qPrintable(QString::number(saying.elapsed())));
        // Bounded wait for the engine to finish the word: back to Ready after speaking, or failed.
        const auto finished = [&] {
            QList<int> seen;
            for (const QList<QVariant>& change : states)
                seen << change.at(0).toInt();
            return seen.contains(QTextToSpeech::Error)
                || (seen.contains(QTextToSpeech::Speaking) && seen.last() == QTextToSpeech::Ready);
        };
        QTRY_VERIFY_WITH_TIMEOUT(finished(), 20000);
        qInfo("the engine went through the states %s", qPrintable([&] {
            QStringList names;
            for (const QList<QVariant>& change : states)
                names << QString::number(change.at(0).toInt());
            return names.join(QStringLiteral(" "));
        }()));
        // The word was taken and made into sound; only a machine without a sound output may fail
        // to play it, as test machines often are.
        if (voice.errorReason() == QTextToSpeech::ErrorReason::Playback)
            qInfo("no sound output here: %s", qPrintable(voice.error()));
        else
            QVERIFY2(voice.error().isEmpty(), qPrintable(voice.error()));
    }
};

QTEST_MAIN(TestEnglishVoice)
#include "tst_english_voice.moc"
