// The real toolkit over Qt: Japanese message box buttons and the answer pressed, the input box,
// clipboard, random numbers and the small outside services.
#include "qt_toolkit.h"
#include "test_files.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>

using namespace kuru;

Q_DECLARE_METATYPE(kuru::Buttons)
Q_DECLARE_METATYPE(kuru::Icon)
Q_DECLARE_METATYPE(kuru::Answer)

namespace {

QPushButton* buttonCaptioned(QWidget* dialog, const QString& caption)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == caption)
            return button;
    return nullptr;
}

QStringList captionsOf(QMessageBox* box)
{
    QStringList captions;
    for (QAbstractButton* button : box->buttons())
        captions << button->text();
    return captions;
}

// Once the dialog's own loop runs, hands the dialog to act. A dialog that stays open (a key that
// did nothing) is rejected a while later, so that a failing case cannot hang.
template <class D> void whenShown(const std::function<void(D*)>& act)
{
    QTimer::singleShot(0, [act] {
        QPointer<D> dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* open = qobject_cast<QDialog*>(widget); open && open->isVisible())
                    open->reject();
            return;
        }
        act(dialog);
        QTimer::singleShot(2000, [dialog] {
            if (dialog && dialog->isVisible())
                dialog->reject();
        });
    });
}

} // namespace

class QtToolkitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messageBoxButtons_data();
    void messageBoxButtons();
    void messageBoxKeys_data();
    void messageBoxKeys();
    void questionWithoutCancel_data();
    void questionWithoutCancel();
    void inputBox();
    void inputBoxCancelled();
    void inputBoxTakesNoMoreThanItsBound_data();
    void inputBoxTakesNoMoreThanItsBound();
    void clipboard();
    void randomInUnitInterval();
    void helpAndFiles();
    void startedProgramTakesFileSizeLimitsAsUsual();
};

void QtToolkitTest::messageBoxButtons_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("press");
    QTest::addColumn<Answer>("answer");
    const QStringList yesNo { u"はい(&Y)"_qs, u"いいえ(&N)"_qs };
    const QStringList retryCancel { u"再試行(&R)"_qs, u"キャンセル"_qs };
    QTest::newRow("OK") << Buttons::Ok << Icon::Information << QStringList { u"OK"_qs } << u"OK"_qs << Answer::Ok;
    QTest::newRow("yes") << Buttons::YesNo << Icon::Question << yesNo << u"はい(&Y)"_qs << Answer::Yes;
    QTest::newRow("no") << Buttons::YesNo << Icon::Question << yesNo << u"いいえ(&N)"_qs << Answer::No;
    QTest::newRow("yes, no cancel") << Buttons::YesNoOnly << Icon::None << yesNo << u"はい(&Y)"_qs << Answer::Yes;
    QTest::newRow("no, no cancel") << Buttons::YesNoOnly << Icon::None << yesNo << u"いいえ(&N)"_qs << Answer::No;
    QTest::newRow("retry") << Buttons::RetryCancel << Icon::Critical << retryCancel << u"再試行(&R)"_qs
                           << Answer::Retry;
    QTest::newRow("cancel") << Buttons::RetryCancel << Icon::Critical << retryCancel << u"キャンセル"_qs
                            << Answer::Cancel;
    QTest::newRow("no icon") << Buttons::Ok << Icon::None << QStringList { u"OK"_qs } << u"OK"_qs << Answer::Ok;
}

void QtToolkitTest::messageBoxButtons()
{
    QFETCH(Buttons, buttons);
    QFETCH(Icon, icon);
    QFETCH(QStringList, captions);
    QFETCH(QString, press);
    QFETCH(Answer, answer);
    const QMap<Icon, QMessageBox::Icon> icons { { Icon::None, QMessageBox::NoIcon },
        { Icon::Information, QMessageBox::Information }, { Icon::Question, QMessageBox::Question },
        { Icon::Critical, QMessageBox::Critical } };
    QStringList seenCaptions;
    QString seenText, seenTitle;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    QString defaultCaption;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        seenCaptions = captionsOf(box);
        seenText = box->text();
        seenTitle = box->windowTitle();
        seenIcon = box->icon();
        defaultCaption = box->defaultButton() ? box->defaultButton()->text() : QString();
        if (QPushButton* button = buttonCaptioned(box, press))
            QTest::mouseClick(button, Qt::LeftButton);
    });
    QtToolkit toolkit;
    const Answer got = toolkit.messageBox(u"ファイルが書き込み禁止です。"_qs, buttons, icon, u"エラー"_qs);
    QCOMPARE(seenText, u"ファイルが書き込み禁止です。"_qs);
    QCOMPARE(seenTitle, u"エラー"_qs);
    QCOMPARE(seenIcon, icons.value(icon));
    seenCaptions.sort();
    captions.sort();
    QCOMPARE(seenCaptions, captions);
    QCOMPARE(defaultCaption,
        captions.contains(u"OK"_qs)                                      ? u"OK"_qs
            : buttons == Buttons::YesNo || buttons == Buttons::YesNoOnly ? u"はい(&Y)"_qs
                                                                         : u"再試行(&R)"_qs);
    QCOMPARE(got, answer);
}

void QtToolkitTest::messageBoxKeys_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<int>("key");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Y") << Buttons::YesNo << int(Qt::Key_Y) << Answer::Yes;
    QTest::newRow("N") << Buttons::YesNo << int(Qt::Key_N) << Answer::No;
    QTest::newRow("Enter takes the first button") << Buttons::YesNo << int(Qt::Key_Return) << Answer::Yes;
    QTest::newRow("Escape says no") << Buttons::YesNo << int(Qt::Key_Escape) << Answer::No;
    QTest::newRow("R") << Buttons::RetryCancel << int(Qt::Key_R) << Answer::Retry;
    QTest::newRow("Escape cancels") << Buttons::RetryCancel << int(Qt::Key_Escape) << Answer::Cancel;
    QTest::newRow("Escape closes OK") << Buttons::Ok << int(Qt::Key_Escape) << Answer::Ok;
    QTest::newRow("Y without cancel") << Buttons::YesNoOnly << int(Qt::Key_Y) << Answer::Yes;
    QTest::newRow("N without cancel") << Buttons::YesNoOnly << int(Qt::Key_N) << Answer::No;
    QTest::newRow("Enter without cancel") << Buttons::YesNoOnly << int(Qt::Key_Return) << Answer::Yes;
}

void QtToolkitTest::messageBoxKeys()
{
    QFETCH(Buttons, buttons);
    QFETCH(int, key);
    QFETCH(Answer, answer);
    bool shown = false;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        shown = true;
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(target, Qt::Key(key));
    });
    QtToolkit toolkit;
    const Answer got = toolkit.messageBox(u"もう一度やりますか？"_qs, buttons, Icon::Question, u"確認"_qs);
    QVERIFY(shown);
    QCOMPARE(got, answer);
}

void QtToolkitTest::questionWithoutCancel_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("then yes") << u"はい(&Y)"_qs << Answer::Yes;
    QTest::newRow("then no") << u"いいえ(&N)"_qs << Answer::No;
}

// Escape and the close button leave the question standing; only its two buttons answer it.
void QtToolkitTest::questionWithoutCancel()
{
    QFETCH(QString, press);
    QFETCH(Answer, answer);
    bool openAfterEscape = false;
    bool openAfterClose = false;
    bool closeButton = true;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        closeButton = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
        QTest::keyClick(box, Qt::Key_Escape);
        openAfterEscape = box->isVisible();
        box->close();
        openAfterClose = box->isVisible();
        if (QPushButton* button = buttonCaptioned(box, press))
            QTest::mouseClick(button, Qt::LeftButton);
    });
    QtToolkit toolkit;
    const Answer got = toolkit.messageBox(u"もう一度やりますか？"_qs, Buttons::YesNoOnly, Icon::None, u"出題終了"_qs);
    QVERIFY(openAfterEscape);
    QVERIFY(openAfterClose);
    QVERIFY(!closeButton);
    QCOMPARE(got, answer);
}

void QtToolkitTest::inputBox()
{
    QString seenPrompt, seenTitle;
    whenShown<QInputDialog>([&](QInputDialog* dialog) {
        seenPrompt = dialog->labelText();
        seenTitle = dialog->windowTitle();
        auto* edit = dialog->findChild<QLineEdit*>();
        QVERIFY(edit);
        QTest::keyClicks(edit, u"Taro"_qs);
        QPushButton* ok = buttonCaptioned(dialog, u"OK"_qs);
        QVERIFY(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QtToolkit toolkit;
    QCOMPARE(toolkit.inputBox(u"名前を入力してください"_qs, u"ハイスコア"_qs), u"Taro"_qs);
    QCOMPARE(seenPrompt, u"名前を入力してください"_qs);
    QCOMPARE(seenTitle, u"ハイスコア"_qs);
}

void QtToolkitTest::inputBoxCancelled()
{
    whenShown<QInputDialog>([](QInputDialog* dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>(), u"typed"_qs);
        if (QPushButton* cancel = buttonCaptioned(dialog, u"キャンセル"_qs))
            QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QtToolkit toolkit;
    QCOMPARE(toolkit.inputBox(u"名前"_qs, u"入力"_qs), QString());
}

void QtToolkitTest::inputBoxTakesNoMoreThanItsBound_data()
{
    QTest::addColumn<int>("bound");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("got");

    QTest::newRow("typing stops at the bound") << 5 << u"Taro Yamada"_qs << u"Taro "_qs;
    QTest::newRow("within the bound") << 20 << u"Taro"_qs << u"Taro"_qs;
    QTest::newRow("no bound given is a line edit's") << kInputBoxLength << u"Taro Yamada"_qs << u"Taro Yamada"_qs;
}

void QtToolkitTest::inputBoxTakesNoMoreThanItsBound()
{
    QFETCH(int, bound);
    QFETCH(QString, typed);
    QFETCH(QString, got);

    int maxLength = -1;
    whenShown<QInputDialog>([&](QInputDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>();
        QVERIFY(edit);
        maxLength = edit->maxLength();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QtToolkit toolkit;
    QCOMPARE(toolkit.inputBox(u"名前"_qs, u"入力"_qs, bound), got);
    QCOMPARE(maxLength, bound);
}

void QtToolkitTest::clipboard()
{
    QtToolkit toolkit;
    toolkit.setClipboardText(u"apple\tりんご"_qs);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"apple\tりんご"_qs);
    toolkit.clearClipboard();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
}

void QtToolkitTest::randomInUnitInterval()
{
    QtToolkit toolkit;
    toolkit.seedRandom();
    int counts[5] = {};
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        const double r = toolkit.random();
        QVERIFY(r >= 0.0 && r < 1.0);
        ++counts[int(r * 5)];
    }
    // Each fifth of [0, 1) gets its share; the bounds are many standard deviations wide.
    for (int count : counts)
        QVERIFY2(count > draws / 5 - 800 && count < draws / 5 + 800, qPrintable(QString::number(count)));
    for (int i = 0; i < 1000; ++i) {
        const int drawn = drawOneTo(toolkit, 3);
        QVERIFY(drawn >= 1 && drawn <= 3);
    }
}

void QtToolkitTest::helpAndFiles()
{
    test::WorkDir dir;
    QtToolkit toolkit;
    QVERIFY(!toolkit.openHelp(u"クルミナさん.hlp"_qs, 11));
    QString askedFile;
    int askedView = 0;
    toolkit.helpViewer = [&](const QString& file, int view) {
        askedFile = file;
        askedView = view;
        return true;
    };
    QVERIFY(toolkit.openHelp(u"クルミナさん.hlp"_qs, 11));
    QCOMPARE(askedFile, u"クルミナさん.hlp"_qs);
    QCOMPARE(askedView, 11);

    test::writeBytes(u"msinfo.exe"_qs, "x");
    QVERIFY(QDir::current().mkdir(u"folder"_qs));
    QVERIFY(toolkit.fileExists(u"msinfo.exe"_qs));
    QVERIFY(!toolkit.fileExists(u"folder"_qs));
    QVERIFY(!toolkit.fileExists(u"missing.exe"_qs));
    QVERIFY(!toolkit.startProgram(dir.path() + u"/missing-program"_qs));
}

// The program ignores SIGXFSZ (a size limit then fails a save instead of ending it); a program it
// starts must not inherit that: it finds the signal at its default, while this process keeps
// ignoring it.
void QtToolkitTest::startedProgramTakesFileSizeLimitsAsUsual()
{
    test::WorkDir dir;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before = {};
    QCOMPARE(::sigaction(SIGXFSZ, &ignore, &before), 0);
    auto restore = qScopeGuard([&] { ::sigaction(SIGXFSZ, &before, nullptr); });

    // The started program writes the signals it ignores (the kernel's mask) where the test reads them.
    const QString script = dir.path() + u"/report-signals"_qs;
    test::writeBytes(script,
        "#!/bin/sh\n"
        "grep '^SigIgn:' /proc/$$/status > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n");
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QtToolkit toolkit;
    QVERIFY(toolkit.startProgram(script));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(script + u".out"_qs), 20000);

    const QByteArray line = test::readBytes(script + u".out"_qs).trimmed();
    bool read = false;
    const quint64 ignored = line.mid(line.indexOf(':') + 1).trimmed().toULongLong(&read, 16);
    QVERIFY2(read, line.constData());
    QCOMPARE(ignored & (quint64(1) << (SIGXFSZ - 1)), quint64(0));
    struct sigaction now = {};
    QCOMPARE(::sigaction(SIGXFSZ, nullptr, &now), 0);
    QVERIFY(now.sa_handler == SIG_IGN);
}

QTEST_MAIN(QtToolkitTest)
#include "tst_qt_toolkit.moc"
