#include "english_voice.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QVoice>

namespace kuru {

QString chooseSpeechEngine(const QStringList& engines, bool speechDispatcherRunning)
{
    if (speechDispatcherRunning && engines.contains(QStringLiteral("speechd")))
        return QStringLiteral("speechd");
    if (engines.contains(QStringLiteral("flite")))
        return QStringLiteral("flite");
    // The speech-dispatcher engine without a daemon would start one or fail; any other is tried.
    for (const QString& engine : engines) {
        if (engine != QStringLiteral("speechd"))
            return engine;
    }
    return engines.isEmpty() ? QString() : engines.first();
}

bool speechDispatcherRunning()
{
    const QString address = qEnvironmentVariable("SPEECHD_ADDRESS");
    if (!address.isEmpty())
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty()
        && QFileInfo(QDir(runtime).filePath(QStringLiteral("speech-dispatcher/speechd.sock"))).exists();
}

namespace {

// The learner's own English first, then American, then British, then any English.
QLocale englishLocale(const QList<QLocale>& offered)
{
    QList<QLocale> preferred;
    if (QLocale::system().language() == QLocale::English)
        preferred << QLocale::system();
    preferred << QLocale(QLocale::English, QLocale::UnitedStates) << QLocale(QLocale::English, QLocale::UnitedKingdom);
    for (const QLocale& wanted : preferred) {
        for (const QLocale& locale : offered) {
            if (locale.language() == wanted.language() && locale.territory() == wanted.territory())
                return locale;
        }
    }
    for (const QLocale& locale : offered) {
        if (locale.language() == QLocale::English)
            return locale;
    }
    return QLocale::c();
}

} // namespace

EnglishVoice::EnglishVoice()
{
    const QString engine = chooseSpeechEngine(QTextToSpeech::availableEngines(), speechDispatcherRunning());
    if (engine.isEmpty()) {
        m_unavailable = QStringLiteral("音声合成エンジンが入っていないため読み上げられません"
                                       "（qt6-speech-flite-plugin を入れると使えます）");
        return;
    }
    open(engine);
}

EnglishVoice::EnglishVoice(const QString& engine)
{
    if (!QTextToSpeech::availableEngines().contains(engine)) {
        m_unavailable = QStringLiteral("音声合成エンジン %1 が入っていないため読み上げられません").arg(engine);
        return;
    }
    open(engine);
}

EnglishVoice::~EnglishVoice() = default;

void EnglishVoice::open(const QString& engine)
{
    m_engine = engine;
    m_speech = std::make_unique<QTextToSpeech>(engine);
    if (m_speech->state() == QTextToSpeech::Error) {
        m_unavailable = QStringLiteral("音声合成エンジン %1 を起動できないため読み上げられません（%2）")
                            .arg(engine, m_speech->errorString());
        return;
    }
    const QLocale english = englishLocale(m_speech->availableLocales());
    if (english.language() != QLocale::English) {
        m_unavailable = QStringLiteral("英語の音声がないため読み上げられません");
        return;
    }
    m_speech->setLocale(english);
    if (m_speech->availableVoices().isEmpty()) {
        m_unavailable = QStringLiteral("英語の音声がないため読み上げられません");
        return;
    }
}

QStringList EnglishVoice::voices() const
{
    QStringList names;
    if (!m_speech)
        return names;
    for (const QVoice& voice : m_speech->availableVoices())
        names << QStringLiteral("%1 (%2)").arg(voice.name(), m_speech->locale().name());
    return names;
}

void EnglishVoice::say(const QString& text)
{
    if (!m_unavailable.isEmpty() || text.trimmed().isEmpty())
        return;
    m_speech->say(text);
}

QString EnglishVoice::error() const
{
    if (!m_speech)
        return m_unavailable;
    if (m_speech->state() != QTextToSpeech::Error)
        return {};
    return m_speech->errorString().isEmpty() ? QStringLiteral("error") : m_speech->errorString();
}

QTextToSpeech::ErrorReason EnglishVoice::errorReason() const
{
    return m_speech ? m_speech->errorReason() : QTextToSpeech::ErrorReason::Initialization;
}

} // namespace kuru
