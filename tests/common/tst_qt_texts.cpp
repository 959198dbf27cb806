// Qt's own texts in Japanese, as every program installs them at its start: the standard buttons,
// the file types, the default locale, and the open-file dialog's columns, whole and in Japanese.
#include "qt_toolkit.h"
#include "test_files.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <memory>

using namespace kuru;

namespace {

// Once the dialog's own loop runs, hands it to act, then closes it whatever act did.
void whenFileDialogShown(const std::function<void(QFileDialog*)>& act)
{
    QTimer::singleShot(0, [act] {
        QPointer<QFileDialog> dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog)
            act(dialog);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* open = qobject_cast<QDialog*>(widget); open && open->isVisible())
                open->reject();
    });
}

QString buttonText(QDialogButtonBox::StandardButton which)
{
    QDialogButtonBox box(which);
    return box.button(which)->text();
}

// Row of the list that shows `name`, or an invalid index while the folder is still being read.
QModelIndex rowNamed(QTreeView* list, const QString& name)
{
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, list->rootIndex());
        if (index.data().toString() == name)
            return index;
    }
    return QModelIndex();
}

} // namespace

class TestQtTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The file dialog keeps its state among Qt's settings: kept apart from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        prepareApplication(*qApp);
    }

    void qtTextsAreJapanese_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("japanese");

        QTest::newRow("button box Cancel") << buttonText(QDialogButtonBox::Cancel) << QStringLiteral("キャンセル");
        QTest::newRow("button box Open") << buttonText(QDialogButtonBox::Open) << QStringLiteral("開く");
        QTest::newRow("button box Close") << buttonText(QDialogButtonBox::Close) << QStringLiteral("閉じる");
        QTest::newRow("a text field's Copy")
            << QCoreApplication::translate("QLineEdit", "&Copy") << QStringLiteral("コピー(&C)");
        QTest::newRow("the type of a folder")
            << QFileIconProvider().type(QFileInfo(QDir::tempPath())) << QStringLiteral("フォルダー");
        QTest::newRow("the default locale")
            << QLocale().languageToString(QLocale().language()) << QStringLiteral("Japanese");
    }

    void qtTextsAreJapanese()
    {
        QFETCH(QString, shown);
        QFETCH(QString, japanese);
        QCOMPARE(shown, japanese);
    }

    void fileDialogShowsJapaneseColumnsWhole()
    {
        test::FreshWorkDir dir;
        test::writeBytes(QStringLiteral("lesson_words_from_the_spreadsheet.csv"), "apple");
        QVERIFY(QDir().mkdir(QStringLiteral("lessons")));
        const QString modified
            = QLocale(QLocale::Japanese, QLocale::Japan)
                  .toString(QFileInfo(QStringLiteral("lesson_words_from_the_spreadsheet.csv")).lastModified(),
                      QLocale::ShortFormat);

        QStringList captions;
        QStringList csvRow, folderRow;
        bool wholeColumns = false;
        QString widths;
        whenFileDialogShown([&](QFileDialog* dialog) {
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                captions << button->text();
            auto* list = dialog->findChild<QTreeView*>();
            QVERIFY(list);
            QVERIFY(list->isVisible());
            // The folder is read on Qt's own thread: its rows come through the event loop.
            QTRY_VERIFY_WITH_TIMEOUT(rowNamed(list, QStringLiteral("lessons")).isValid(), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(
                rowNamed(list, QStringLiteral("lesson_words_from_the_spreadsheet.csv")).isValid(), 20000);
            const QModelIndex csv = rowNamed(list, QStringLiteral("lesson_words_from_the_spreadsheet.csv"));
            QTRY_VERIFY_WITH_TIMEOUT(!csv.siblingAtColumn(3).data().toString().isEmpty(), 20000);
            for (int column = 0; column < 4; ++column) {
                csvRow << csv.siblingAtColumn(column).data().toString();
                folderRow << rowNamed(list, QStringLiteral("lessons")).siblingAtColumn(column).data().toString();
            }
            // Every column as wide as its texts, and all of them within the list's width.
            QHeaderView* header = list->header();
            wholeColumns = header->length() <= list->viewport()->width();
            for (int column = 0; column < 4; ++column) {
                const int needed = std::max(
                    static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column), header->sectionSizeHint(column));
                widths += QStringLiteral("%1:%2/%3 ").arg(column).arg(header->sectionSize(column)).arg(needed);
                wholeColumns = wholeColumns && header->sectionSize(column) >= needed;
            }
        });
        QtToolkit toolkit;
        QCOMPARE(toolkit.chooseFileToOpen(QStringLiteral("取り込むファイル"), QStringLiteral("単語の一覧 (*.csv)")),
            QString());

        QVERIFY(captions.contains(QStringLiteral("開く(&O)")));
        QVERIFY(captions.contains(QStringLiteral("キャンセル")));
        QCOMPARE(csvRow.value(1), QStringLiteral("5 バイト"));
        QCOMPARE(csvRow.value(3), modified);
        QVERIFY2(
            QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{1,2}:\\d{2}$")).match(modified).hasMatch(),
            qPrintable(modified));
        QCOMPARE(folderRow.value(2), QStringLiteral("フォルダー"));
        QVERIFY2(wholeColumns, qPrintable(widths));
    }
};

QTEST_MAIN(TestQtTexts)
#include "tst_qt_texts.moc"
