// Says English words through Qt's speech engines: a running speech-dispatcher when there is one,
// otherwise flite, which needs neither a daemon nor the network.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextToSpeech>

#include <memory>

namespace kuru {

// The engine to use among those installed; empty when there is none.
QString chooseSpeechEngine(const QStringList& engines, bool speechDispatcherRunning);
// True when a speech-dispatcher of this session listens on its socket (no connection is tried).
bool speechDispatcherRunning();

class EnglishVoice {
public:
    // The chosen engine, or the given one ("flite", ...); it is loaded here, so make one when it is
    // first needed, not before the first window.
    EnglishVoice();
    explicit EnglishVoice(const QString& engine);
    ~EnglishVoice();

    // Empty when a word can be said; otherwise why not, for the learner.
    QString unavailable() const { return m_unavailable; }
    QString engine() const { return m_engine; }
    // The English voices of the engine in the locale chosen, "name (locale)".
    QStringList voices() const;
    // Returns at once; the engine speaks on its own. An earlier word still being said is cut short.
    void say(const QString& text);
    // The engine's report of a failure since it was made; empty while all is well. A machine
    // without a sound output fails in Playback after the word has been made.
    QString error() const;
    QTextToSpeech::ErrorReason errorReason() const;
    // The engine itself, for watching its state; null without one.
    QTextToSpeech* speech() const { return m_speech.get(); }

private:
    void open(const QString& engine);

    std::unique_ptr<QTextToSpeech> m_speech;
    QString m_engine;
    QString m_unavailable;
};

} // namespace kuru
