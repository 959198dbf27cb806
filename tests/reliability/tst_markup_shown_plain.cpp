// Text from files and people that looks like markup is shown as written, in every place of both
// programs that shows it: labels, lists, message boxes and the help viewer. Left to guess, a label
// would run it as HTML, and an <img src=/dev/zero> would read until memory ran out.
#include "drill_app.h"
#include "fake_drill_view.h"
#include "game_form.h"
#include "help_viewer.h"
#include "jump_app.h"
#include "last_form.h"
#include "login_form.h"
#include "main_form.h"
#include "qt_toolkit.h"
#include "question_cycle.h"
#include "range_dialog.h"
#include "records.h"
#include "score_form.h"
#include "scripted_toolkit.h"
#include "select_form.h"
#include "set_select_form.h"
#include "test_files.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <sys/resource.h>

#include <memory>

// g++ names AddressSanitizer by a macro, clang by a feature; the shadow memory needs far more
// address space than any cap this test could set.
#ifndef __has_feature
#define __has_feature(feature) 0
#endif

using namespace kuru;

namespace {

enum class Place {
    LoginList,
    TypedUserName,
    DrillSetList,
    DrillWordAndMeaning,
    RangeDialogSetName,
    ResultSetNameAndMaxim,
    HelpViewer,
    MessageBox,
    GameSetList,
    GameWordAndChoices,
    HighScoreNames,
    TypedHighScoreName,
};

// What the labels of a window make of the markup: every label that holds it must show it as plain
// text. Returns the faults, or "not shown" when no label holds it at all.
QString labelFaults(QWidget* window, const QString& markup, int atLeast = 1)
{
    if (!window)
        return QStringLiteral("no window");
    QStringList faults;
    int holding = 0;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->text().contains(markup))
            continue;
        ++holding;
        if (label->textFormat() != Qt::PlainText)
            faults << label->objectName() + QStringLiteral(" is not plain text");
    }
    if (holding < atLeast)
        faults << QStringLiteral("shown by %1 labels, expected %2").arg(holding).arg(atLeast);
    return faults.join(QStringLiteral("; "));
}

// A list shows its rows as written by its nature; this checks the text got there unchanged.
QString listFaults(QWidget* window, const QString& markup, const char* name = "List1")
{
    auto* list = window ? window->findChild<QListWidget*>(QString::fromLatin1(name)) : nullptr;
    if (!list)
        return QStringLiteral("no list %1").arg(QString::fromLatin1(name));
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text() == markup)
            return QString();
    return QStringLiteral("not listed as written");
}

QString wordList(const QString& markup)
{
    QString text = QStringLiteral("heading,見出し\r\n");
    for (int i = 0; i < 4; ++i)
        text += QStringLiteral("%1%2,%1%2\r\n").arg(markup).arg(i);
    return text;
}

} // namespace

Q_DECLARE_METATYPE(Place)

class TestMarkupShownPlain : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;
    std::unique_ptr<test::ScriptedToolkit> m_toolkit;

    QString drillPlace(Place place, const QString& markup);
    QString gamePlace(Place place, const QString& markup);
    QString messageBoxPlace(const QString& markup);

private Q_SLOTS:
    void initTestCase()
    {
#if !defined(__SANITIZE_ADDRESS__) && !__has_feature(address_sanitizer)
        // A label that did run the markup must fail this test, not the machine: the address space
        // is bounded, so reading /dev/zero ends in a failed allocation instead of swapping.
        rlimit limit { 4ull << 30, 4ull << 30 };
        setrlimit(RLIMIT_AS, &limit);
#endif
    }
    void init()
    {
        FileFaults::reset();
        m_dir = std::make_unique<test::FreshWorkDir>();
        m_toolkit = std::make_unique<test::ScriptedToolkit>(test::ScriptedToolkit::Answering);
    }
    void cleanup()
    {
        m_toolkit.reset();
        m_dir.reset();
    }

    void everyPlaceShowsMarkupAsWritten_data();
    void everyPlaceShowsMarkupAsWritten();
};

void TestMarkupShownPlain::everyPlaceShowsMarkupAsWritten_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("markup");
    // Names become file names, so their markup has no "/"; contents may hold anything.
    const QList<QPair<const char*, QString>> forContents { { "bold", QStringLiteral("<b>x</b>") },
        { "image", QStringLiteral("<img src=/dev/zero>") } };
    const QList<QPair<const char*, QString>> forNames { { "bold", QStringLiteral("<b>x<br>") },
        { "image", QStringLiteral("<img src=zero.png>") } };
    const QList<QPair<const char*, Place>> contents { { "drill word and meaning", Place::DrillWordAndMeaning },
        { "maxim and set name on the result", Place::ResultSetNameAndMaxim }, { "help viewer", Place::HelpViewer },
        { "message box", Place::MessageBox }, { "game word and choices", Place::GameWordAndChoices },
        { "high-score names", Place::HighScoreNames }, { "typed high-score name", Place::TypedHighScoreName } };
    const QList<QPair<const char*, Place>> names { { "login list", Place::LoginList },
        { "typed user name", Place::TypedUserName }, { "drill set list", Place::DrillSetList },
        { "range dialog set name", Place::RangeDialogSetName }, { "game set list", Place::GameSetList } };
    for (const auto& [where, place] : contents)
        for (const auto& [what, markup] : forContents)
            QTest::addRow("%s, %s", where, what) << place << markup;
    for (const auto& [where, place] : names)
        for (const auto& [what, markup] : forNames)
            QTest::addRow("%s, %s", where, what) << place << markup;
}

void TestMarkupShownPlain::everyPlaceShowsMarkupAsWritten()
{
    QFETCH(Place, place);
    QFETCH(QString, markup);
    QString faults;
    switch (place) {
    case Place::MessageBox:
        faults = messageBoxPlace(markup);
        break;
    case Place::GameSetList:
    case Place::GameWordAndChoices:
    case Place::HighScoreNames:
    case Place::TypedHighScoreName:
        faults = gamePlace(place, markup);
        break;
    default:
        faults = drillPlace(place, markup);
        break;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

QString TestMarkupShownPlain::drillPlace(Place place, const QString& markup)
{
    test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\n"));
    test::writeShiftJis(QStringLiteral("Unit1.csv"), wordList(QStringLiteral("w")));
    test::writeShiftJis(QStringLiteral("ログイン.txt"), QStringLiteral("\"Taro\"\r\n"));
    drill::DrillApp app(*m_toolkit);
    app.Module1.UserName = QStringLiteral("Taro");
    app.Module1.SetName = QStringLiteral("Unit1");
    switch (place) {
    case Place::LoginList:
        test::writeShiftJis(QStringLiteral("ログイン.txt"), QStringLiteral("\"%1\"\r\n").arg(markup));
        return listFaults(&app.login.load(), markup);
    case Place::TypedUserName: {
        m_toolkit->typed = markup;
        drill::ログイン& login = app.login.load();
        login.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        return listFaults(&login, markup);
    }
    case Place::DrillSetList:
        test::writeShiftJis(QStringLiteral("問題.txt"), markup + QStringLiteral("\r\n"));
        return listFaults(&app.selection.load(), markup);
    case Place::DrillWordAndMeaning: {
        test::writeShiftJis(QStringLiteral("Unit1.csv"), wordList(markup));
        drill::メインフォーム& window = app.drill.load();
        window.Command1->click(); // shows the meaning too
        return labelFaults(&window, markup, 2);
    }
    case Place::RangeDialogSetName: {
        app.Module1.SetName = markup;
        // Confirming stores the range through the drill window's question cycle; a stand-in serves here.
        test::FakeDrillView cycleView;
        drill::QuestionCycle cycle(*app.drillData, app.Module1, *m_toolkit, cycleView);
        drill::範囲設定 range(app, cycle);
        return labelFaults(&range, markup);
    }
    case Place::ResultSetNameAndMaxim:
        app.Module1.SetName = markup;
        test::writeShiftJis(QStringLiteral("格言.txt"), markup + QStringLiteral("\r\nlast\r\n"));
        return labelFaults(&app.result.load(), markup, 2);
    case Place::HelpViewer: {
        test::writeShiftJis(QStringLiteral("クルミナさん.hlp"),
            QStringLiteral(".title %1\r\n.topic %1\r\n.keywords %1\r\n%1\r\n").arg(markup));
        if (!openHelpViewer(QStringLiteral("クルミナさん.hlp"), 11))
            return QStringLiteral("help not opened");
        std::unique_ptr<QWidget> viewer(currentHelpViewer());
        QStringList faults;
        if (viewer->windowTitle() != markup)
            faults << QStringLiteral("title not as written");
        const QString contents = listFaults(viewer.get(), markup, "contents");
        if (!contents.isEmpty())
            faults << contents;
        auto* text = viewer->findChild<QTextBrowser*>();
        if (!text || text->toPlainText().count(markup) != 2)
            faults << QStringLiteral("topic text not as written: ") + (text ? text->toPlainText() : QString());
        const QString labels = labelFaults(viewer.get(), markup, 0);
        if (!labels.isEmpty())
            faults << labels;
        return faults.join(QStringLiteral("; "));
    }
    default:
        return QStringLiteral("no such drill place");
    }
}

QString TestMarkupShownPlain::gamePlace(Place place, const QString& markup)
{
    test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\n"));
    test::writeShiftJis(QStringLiteral("Unit1.csv"), wordList(QStringLiteral("w")));
    jump::JumpApp app(*m_toolkit);
    app.Module1.SetName = QStringLiteral("Unit1");
    app.Module1.SetIndex = 0;
    switch (place) {
    case Place::GameSetList:
        test::writeShiftJis(QStringLiteral("問題.txt"), markup + QStringLiteral("\r\n"));
        return listFaults(&app.selection.load(), markup);
    case Place::GameWordAndChoices:
        test::writeShiftJis(QStringLiteral("Unit1.csv"), wordList(markup));
        return labelFaults(&app.game.load(), markup, 4);
    case Place::HighScoreNames: {
        QString rows;
        for (int r = 0; r < 5; ++r)
            rows += QStringLiteral("\"%1\",%2\r\n").arg(markup).arg(50 - r);
        test::writeShiftJis(QStringLiteral("ﾗﾝｸ0.txt"), rows);
        return labelFaults(&app.highScores.load(), markup, 5);
    }
    case Place::TypedHighScoreName:
        m_toolkit->typed = markup;
        app.Module1.Score = 100;
        return labelFaults(&app.highScores.load(), markup, 1);
    default:
        return QStringLiteral("no such game place");
    }
}

QString TestMarkupShownPlain::messageBoxPlace(const QString& markup)
{
    QString faults = QStringLiteral("no message box seen");
    QTimer::singleShot(0, [&] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        faults = box->textFormat() == Qt::PlainText ? labelFaults(box, markup)
                                                    : QStringLiteral("the box guesses the text format");
        box->buttons().first()->click();
    });
    QtToolkit toolkit;
    toolkit.messageBox(QStringLiteral("問題集「%1」を読み込めませんでした。").arg(markup), Buttons::Ok, Icon::Critical,
        QStringLiteral("エラー"));
    return faults;
}

QTEST_MAIN(TestMarkupShownPlain)
#include "tst_markup_shown_plain.moc"
