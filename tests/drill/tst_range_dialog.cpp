// The range dialog: opening from the shared record, the on-the-spot corrections with their beeps,
// the spin, and what confirming or closing stores.
#include "drill_harness.h"
#include "fake_drill_view.h"
#include "question_cycle.h"
#include "range_dialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

#include <memory>

using namespace kuru;
using namespace kuru::drill;

namespace {

// Stands for the drill window underneath the dialog, which keeps the program running.
struct HostWindow : QWidget, Form {
    QWidget* widget() override { return this; }
};

} // namespace

class TestRangeDialog : public QObject, protected test::DrillCase {
    Q_OBJECT

private:
    std::unique_ptr<FormSlot<HostWindow>> m_host;
    // The drill window's question cycle, through which a confirmed dialog stores the range.
    test::FakeDrillView m_view;
    std::unique_ptr<QuestionCycle> m_cycle;

    // A running drill of set "Unit1" with 21 records: RangeEnd 20, threshold 3.
    DrillSettings& settings() { return m_app->Module1; }
    std::unique_ptr<範囲設定> open()
    {
        auto dialog = std::make_unique<範囲設定>(*m_app, *m_cycle);
        dialog->show();
        return dialog;
    }
    static void typeInto(QLineEdit* field, const QString& keys)
    {
        field->setFocus();
        field->selectAll();
        if (keys.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, keys);
    }

private Q_SLOTS:
    void init()
    {
        openCase();
        m_host = std::make_unique<FormSlot<HostWindow>>(m_app->program, [] { return std::make_unique<HostWindow>(); });
        m_host->load();
        m_cycle = std::make_unique<QuestionCycle>(*m_app->drillData, m_app->Module1, *m_toolkit, m_view);
        settings().SetName = QStringLiteral("Unit1");
        settings().LastIndex = 20;
        settings().RangeEnd = 20;
        settings().LevelThreshold = 3;
        settings().FilterOn = false;
    }
    void cleanup()
    {
        verifyDialogsPlayed();
        QVERIFY(!m_app->program.ended());
        m_host.reset();
        m_cycle.reset();
        closeCase();
    }

    void opensFromTheSharedRecord_data()
    {
        QTest::addColumn<bool>("filterOn");
        QTest::newRow("whole range") << false;
        QTest::newRow("by level") << true;
    }
    void opensFromTheSharedRecord()
    {
        QFETCH(bool, filterOn);
        settings().RangeEnd = 12;
        settings().FilterOn = filterOn;
        auto d = open();
        QCOMPARE(d->windowTitle(), QStringLiteral("出題範囲の設定"));
        QCOMPARE(d->size(), QSize(288, 128));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Unit1"));
        QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("12"));
        QCOMPARE(d->findChild<QScrollBar*>(QStringLiteral("VScroll1"))->value(), 12);
        // The threshold shows even while the field is disabled.
        QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("Text2"))->text(), QStringLiteral("3"));
        QCOMPARE(d->findChild<QRadioButton*>(QStringLiteral("Option1"))->isChecked(), !filterOn);
        QCOMPARE(d->findChild<QRadioButton*>(QStringLiteral("Option2"))->isChecked(), filterOn);
        QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("Text2"))->isEnabled(), filterOn);
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("Label4"))->isEnabled(), filterOn);
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("0"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("～"));
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("Command1"))->text(), QStringLiteral("設定終了(&E)"));
        QCOMPARE(m_toolkit->beeps, 0);
        QVERIFY(!d->confirmed());
    }

    void optionButtonsSwitchTheThresholdField()
    {
        auto d = open();
        auto* text2 = d->findChild<QLineEdit*>(QStringLiteral("Text2"));
        auto* label4 = d->findChild<QLabel*>(QStringLiteral("Label4"));
        QTest::mouseClick(d->Option2, Qt::LeftButton);
        QVERIFY(text2->isEnabled() && label4->isEnabled());
        QVERIFY(!d->Option1->isChecked());
        QTest::mouseClick(d->Option1, Qt::LeftButton);
        QVERIFY(!text2->isEnabled() && !label4->isEnabled());
        QVERIFY(!d->Option2->isChecked());
    }

    void rangeEndIsCorrectedOnTheSpot_data()
    {
        QTest::addColumn<bool>("typed"); // typed key by key, or put in whole (a paste)
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("spin");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<int>("stored");

        QTest::newRow("cleared") << true << ""
                                 << "1" << 1 << 1 << 1;
        QTest::newRow("zero") << true << "0"
                              << "1" << 1 << 1 << 1;
        QTest::newRow("negative pasted") << false << "-3"
                                         << "1" << 1 << 1 << 1;
        QTest::newRow("letters pasted") << false << "abc"
                                        << "1" << 1 << 1 << 1;
        QTest::newRow("above the last index") << true << "25"
                                              << "20" << 20 << 1 << 20;
        QTest::newRow("far above") << false << "40000"
                                   << "20" << 20 << 1 << 20;
        QTest::newRow("within") << true << "7"
                                << "7" << 7 << 0 << 7;
        QTest::newRow("last index itself") << true << "20"
                                           << "20" << 20 << 0 << 20;
        QTest::newRow("number then letters") << true << "12a"
                                             << "12a" << 12 << 0 << 12;
        // The spin moves to 4 and writes its value back into the field.
        QTest::newRow("half up to even") << true << "3.5"
                                         << "4" << 4 << 0 << 4;
        QTest::newRow("half down to even") << true << "2.5"
                                           << "2.5" << 2 << 0 << 2;
    }
    void rangeEndIsCorrectedOnTheSpot()
    {
        QFETCH(bool, typed);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(int, spin);
        QFETCH(int, beeps);
        QFETCH(int, stored);

        settings().RangeEnd = 10;
        auto d = open();
        if (typed)
            typeInto(d->Text1, input);
        else
            d->Text1->setText(input);
        QCOMPARE(d->Text1->text(), shown);
        QCOMPARE(d->VScroll1->value(), spin);
        QCOMPARE(m_toolkit->beeps, beeps);

        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QVERIFY(d->confirmed());
        QVERIFY(!d->isVisible());
        QCOMPARE(int(settings().RangeEnd), stored);
        QCOMPARE(settings().FilterOn, false);
        QCOMPARE(int(settings().LevelThreshold), 3);
    }

    void spinStaysWithinTheRange_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("beeps");

        QTest::newRow("up from 1") << 1 << int(QAbstractSlider::SliderSingleStepSub) << 1 << 1;
        QTest::newRow("down from 20") << 20 << int(QAbstractSlider::SliderSingleStepAdd) << 20 << 1;
        QTest::newRow("page up from 1") << 1 << int(QAbstractSlider::SliderPageStepSub) << 1 << 1;
        QTest::newRow("down from 5") << 5 << int(QAbstractSlider::SliderSingleStepAdd) << 6 << 0;
        QTest::newRow("up from 5") << 5 << int(QAbstractSlider::SliderSingleStepSub) << 4 << 0;
        QTest::newRow("page down from 5") << 5 << int(QAbstractSlider::SliderPageStepAdd) << 6 << 0;
    }
    void spinStaysWithinTheRange()
    {
        QFETCH(int, start);
        QFETCH(int, action);
        QFETCH(int, value);
        QFETCH(int, beeps);

        settings().RangeEnd = qint16(start);
        auto d = open();
        d->VScroll1->triggerAction(QAbstractSlider::SliderAction(action));
        QCOMPARE(d->VScroll1->value(), value);
        QCOMPARE(d->Text1->text(), QString::number(value));
        QCOMPARE(m_toolkit->beeps, beeps);
    }

    void downArrowRaisesTheValue()
    {
        settings().RangeEnd = 5;
        auto d = open();
        QScrollBar* bar = d->VScroll1;

        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.subControls = QStyle::SC_All;
        const QRect down
            = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar);
        const QRect up = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar);
        QVERIFY(down.isValid() && up.isValid());
        QVERIFY2(down.center().y() > up.center().y(), "the raising arrow is not the lower one");

        QTest::mouseClick(bar, Qt::LeftButton, {}, down.center());
        QCOMPARE(bar->value(), 6);
        QCOMPARE(d->Text1->text(), QStringLiteral("6"));
        QTest::mouseClick(bar, Qt::LeftButton, {}, up.center());
        QCOMPARE(bar->value(), 5);

        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_Down);
        QCOMPARE(d->Text1->text(), QStringLiteral("6"));
        QTest::keyClick(bar, Qt::Key_Up);
        QCOMPARE(d->Text1->text(), QStringLiteral("5"));
        QCOMPARE(m_toolkit->beeps, 0);
    }

    void thresholdIsCorrectedOnTheSpot_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<int>("stored");

        QTest::newRow("cleared") << ""
                                 << "2" << 1 << 2;
        QTest::newRow("one") << "1"
                             << "2" << 1 << 2;
        QTest::newRow("six") << "6"
                             << "5" << 1 << 5;
        QTest::newRow("nine") << "9"
                              << "5" << 1 << 5;
        QTest::newRow("four") << "4"
                              << "4" << 0 << 4;
        QTest::newRow("fraction stays") << "2.5"
                                        << "2.5" << 0 << 2;
        QTest::newRow("fraction rounds up to even") << "3.5"
                                                    << "3.5" << 0 << 4;
    }
    void thresholdIsCorrectedOnTheSpot()
    {
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(int, beeps);
        QFETCH(int, stored);

        auto d = open();
        QTest::mouseClick(d->Option2, Qt::LeftButton);
        typeInto(d->Text2, input);
        QCOMPARE(d->Text2->text(), shown);
        QCOMPARE(m_toolkit->beeps, beeps);

        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QVERIFY(d->confirmed());
        QCOMPARE(settings().FilterOn, true);
        QCOMPARE(int(settings().LevelThreshold), stored);
        QCOMPARE(int(settings().RangeEnd), 20);
    }

    void wholeRangeKeepsTheOldThreshold()
    {
        settings().FilterOn = true;
        auto d = open();
        typeInto(d->Text2, QStringLiteral("5"));
        QTest::mouseClick(d->Option1, Qt::LeftButton);
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QCOMPARE(settings().FilterOn, false);
        QCOMPARE(int(settings().LevelThreshold), 3);

        // The next opening shows the old threshold in the disabled field.
        auto again = open();
        QCOMPARE(again->Text2->text(), QStringLiteral("3"));
        QVERIFY(!again->Text2->isEnabled());
    }

    // The button's own click follows on a timer, so the key is seen pressing it.
    void accessKeyPressesConfirm()
    {
        auto d = open();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        QVERIFY(!d->Command1->isDown());
        QTest::keyClick(d.get(), Qt::Key_E, Qt::AltModifier);
        QVERIFY(d->Command1->isDown());
    }

    void closeBoxStoresNothing()
    {
        auto d = open();
        typeInto(d->Text1, QStringLiteral("9"));
        QTest::mouseClick(d->Option2, Qt::LeftButton);
        typeInto(d->Text2, QStringLiteral("4"));
        QVERIFY(d->close());
        QVERIFY(!d->confirmed());
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QCOMPARE(int(settings().RangeEnd), 20);
        QCOMPARE(int(settings().LevelThreshold), 3);
        QCOMPARE(settings().FilterOn, false);
    }

    // A list with no index that both bounds allow: the two corrections stop after one round.
    void tooShortListTerminates()
    {
        settings().LastIndex = 0;
        settings().RangeEnd = 0;
        auto d = open();
        QCOMPARE(d->Text1->text(), QStringLiteral("0"));
        QCOMPARE(m_toolkit->beeps, 2);
        typeInto(d->Text1, QStringLiteral("5"));
        QCOMPARE(d->Text1->text(), QStringLiteral("0"));
        QCOMPARE(m_toolkit->beeps, 3);
    }
};

QTEST_MAIN(TestRangeDialog)
#include "tst_range_dialog.moc"
