// The about window and the way to the system information tool: GetKeyValue against a table
// registry, StartSysInfo's three outcomes, the registry stand-in, and the window's keys.
#include "about_form.h"
#include "drill_harness.h"
#include "system_info.h"
#include "window_driving.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace kuru;
using namespace kuru::drill;

namespace {

const QString kMsinfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kUnavailable = QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません");

// A registry made of a table: each value has a type, its bytes and the size it reports.
class TableRegistry : public Registry {
public:
    struct Value {
        quint32 type;
        QByteArray bytes;
        quint32 size;
    };
    void put(const QString& path, const QString& name, quint32 type, const QByteArray& bytes, qint64 size = -1)
    {
        m_keys[path.toLatin1()][name.toLatin1()] = Value { type, bytes, quint32(size < 0 ? bytes.size() : size) };
    }
    void putText(const QString& path, const QString& name, const QString& text)
    {
        put(path, name, REG_SZ, text.toLatin1() + '\0');
    }

    long openKey(quint32 root, const QByteArray& path, quint32 mask, Key* key) override
    {
        masks << mask;
        if (root != HKEY_LOCAL_MACHINE || !m_keys.contains(path))
            return ERROR_FILE_NOT_FOUND;
        m_open << path;
        *key = Key(m_open.size());
        ++opened;
        return 0;
    }
    long queryValue(Key key, const QByteArray& name, quint32* type, QByteArray& data, quint32* size) override
    {
        const auto& values = m_keys[m_open.at(qsizetype(key) - 1)];
        if (!values.contains(name))
            return ERROR_FILE_NOT_FOUND;
        const Value& value = values[name];
        if (quint32(value.bytes.size()) > *size)
            return ERROR_MORE_DATA;
        data.replace(0, value.bytes.size(), value.bytes);
        *type = value.type;
        *size = value.size;
        return 0;
    }
    long closeKey(Key) override
    {
        ++closed;
        return 0;
    }

    int opened = 0;
    int closed = 0;
    QList<quint32> masks;

private:
    QMap<QByteArray, QMap<QByteArray, Value>> m_keys;
    QList<QByteArray> m_open;
};

} // namespace

class TestAbout : public QObject, protected test::DrillCase {
    Q_OBJECT

private:
    TableRegistry* m_registry = nullptr;

    バージョン情報* open() { return showHandled(m_app->about); }
    QPushButton* button(const char* name)
    {
        return test::childOf<QPushButton>(m_app->about.get(), QString::fromLatin1(name));
    }

private Q_SLOTS:
    void init()
    {
        openCase();
        auto registry = std::make_unique<TableRegistry>();
        m_registry = registry.get();
        m_app->registry = std::move(registry);
    }
    void cleanup()
    {
        verifyDialogsPlayed();
        closeCase();
    }

    void getKeyValueReadsTextAndNumbers_data()
    {
        QTest::addColumn<quint32>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("passedIn");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text with its NUL")
            << 1u << QByteArray("C:\\x.exe\0", 9) << qint64(9) << QString() << QStringLiteral("C:\\x.exe");
        QTest::newRow("text without a NUL")
            << 1u << QByteArray("C:\\x.exe") << qint64(8) << QStringLiteral("old") << QStringLiteral("C:\\x.exe");
        QTest::newRow("text, size short of the data")
            << 1u << QByteArray("abcdef\0", 7) << qint64(3) << QString() << QStringLiteral("abc");
        QTest::newRow("text, NUL inside the size")
            << 1u << QByteArray("ab\0cd", 5) << qint64(3) << QString() << QStringLiteral("ab");
        QTest::newRow("Shift_JIS text") << 1u << QByteArray("\x83\x4E\x83\x8B\x83\x7E\x83\x69\0", 9) << qint64(9)
                                        << QString() << QStringLiteral("クルミナ");
        QTest::newRow("empty size") << 1u << QByteArray() << qint64(0) << QStringLiteral("old") << QString();
        QTest::newRow("number ending in NUL loses it")
            << 4u << QByteArray("\x02\x01\x00\x00", 4) << qint64(4) << QString() << QStringLiteral("&h012");
        QTest::newRow("number, every byte kept")
            << 4u << QByteArray("\x78\x56\x34\x12", 4) << qint64(4) << QString() << QStringLiteral("&h12345678");
        QTest::newRow("number after the passed-in text")
            << 4u << QByteArray("\x0A\xFF", 2) << qint64(2) << QStringLiteral("7") << QStringLiteral("&h7FFA");
        QTest::newRow("other type keeps the passed-in text")
            << 3u << QByteArray("\x01\x02", 2) << qint64(2) << QStringLiteral("old") << QStringLiteral("old");
    }
    void getKeyValueReadsTextAndNumbers()
    {
        QFETCH(quint32, type);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, passedIn);
        QFETCH(QString, expected);
        m_registry->put(kMsinfoKey, QStringLiteral("PATH"), type, bytes, size);
        QString value = passedIn;
        QVERIFY(GetKeyValue(*m_registry, Registry::HKEY_LOCAL_MACHINE, kMsinfoKey, QStringLiteral("PATH"), value));
        QCOMPARE(value, expected);
        QCOMPARE(m_registry->masks, QList<quint32> { 0x2003F });
        QCOMPARE(m_registry->closed, 1);
    }

    void getKeyValueFailsEmptyAndClosesOnlyWhatItOpened_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("closes");
        QTest::newRow("missing key") << kLocationKey << QStringLiteral("MSINFO") << 0;
        QTest::newRow("missing value") << kMsinfoKey << QStringLiteral("MSINFO") << 1;
        QTest::newRow("value too long for the buffer") << kMsinfoKey << QStringLiteral("LONG") << 1;
    }
    void getKeyValueFailsEmptyAndClosesOnlyWhatItOpened()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(int, closes);
        m_registry->putText(kMsinfoKey, QStringLiteral("PATH"), QStringLiteral("C:\\x.exe"));
        m_registry->put(kMsinfoKey, QStringLiteral("LONG"), 1, QByteArray(1025, 'a'));
        QString value = QStringLiteral("old");
        QVERIFY(!GetKeyValue(*m_registry, Registry::HKEY_LOCAL_MACHINE, key, name, value));
        QVERIFY(value.isEmpty());
        QCOMPARE(m_registry->closed, closes);
    }

    void sysInfoStartsTheToolOrSaysItIsUnavailable_data()
    {
        QTest::addColumn<QString>("msinfoPath"); // empty: no such key
        QTest::addColumn<QString>("location"); // empty: no such key
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("started"); // empty: the message instead
        QTest::newRow("first key") << QStringLiteral("/usr/bin/hardinfo") << QStringLiteral("C:\\Tools") << true << true
                                   << QStringLiteral("/usr/bin/hardinfo");
        QTest::newRow("first key, start fails")
            << QStringLiteral("/usr/bin/hardinfo") << QString() << false << false << QString();
        QTest::newRow("second key with the file")
            << QString() << QStringLiteral("C:\\Tools") << true << true << QStringLiteral("C:\\Tools\\MSINFO32.EXE");
        QTest::newRow("second key without the file")
            << QString() << QStringLiteral("C:\\Tools") << false << true << QString();
        QTest::newRow("neither key") << QString() << QString() << false << true << QString();
    }
    void sysInfoStartsTheToolOrSaysItIsUnavailable()
    {
        QFETCH(QString, msinfoPath);
        QFETCH(QString, location);
        QFETCH(bool, fileThere);
        QFETCH(bool, starts);
        QFETCH(QString, started);
        if (!msinfoPath.isEmpty())
            m_registry->putText(kMsinfoKey, QStringLiteral("PATH"), msinfoPath);
        if (!location.isEmpty())
            m_registry->putText(kLocationKey, QStringLiteral("MSINFO"), location);
        if (fileThere)
            m_toolkit->existingFiles << location + QStringLiteral("\\MSINFO32.EXE");
        m_toolkit->startResult = starts;
        if (started.isEmpty() || !starts)
            m_toolkit->expectMessage(kUnavailable, QStringLiteral("クルミナさん"), Buttons::Ok, Icon::None, Answer::Ok);

        open();
        QTest::mouseClick(button("cmdSysInfo"), Qt::LeftButton);
        if (!started.isEmpty())
            QCOMPARE(m_toolkit->startedPrograms, QStringList { started });
        else if (msinfoPath.isEmpty())
            QVERIFY(m_toolkit->startedPrograms.isEmpty());
        QVERIFY(m_app->about.loaded());
    }

    void standInAnswersOnlyWhereTheToolIs()
    {
        const QByteArray oldPath = qgetenv("PATH");
        const QString bin = QDir::current().absoluteFilePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString tool = bin + QStringLiteral("/hardinfo");
        test::writeBytes(tool, "#!/bin/sh\n");
        QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        SystemRegistry registry;
        QString value;
        qputenv("PATH", QByteArray("/nonexistent"));
        QVERIFY(!GetKeyValue(registry, Registry::HKEY_LOCAL_MACHINE, kMsinfoKey, QStringLiteral("PATH"), value));

        qputenv("PATH", QFile::encodeName(bin));
        const bool found
            = GetKeyValue(registry, Registry::HKEY_LOCAL_MACHINE, kMsinfoKey, QStringLiteral("PATH"), value);
        const bool otherKey
            = GetKeyValue(registry, Registry::HKEY_LOCAL_MACHINE, kLocationKey, QStringLiteral("MSINFO"), value);
        qputenv("PATH", oldPath);
        QVERIFY(found);
        QVERIFY(!otherKey);
        QString again;
        qputenv("PATH", QFile::encodeName(bin));
        QVERIFY(GetKeyValue(registry, Registry::HKEY_LOCAL_MACHINE, kMsinfoKey, QStringLiteral("PATH"), again));
        QVERIFY(!GetKeyValue(registry, Registry::HKEY_LOCAL_MACHINE, kMsinfoKey, QStringLiteral("MSINFO"), value));
        qputenv("PATH", oldPath);
        QCOMPARE(again, tool);
    }

    void loadShowsTitleAndVersion()
    {
        バージョン情報* about = open();
        QCOMPARE(about->windowTitle(), QStringLiteral("クルミナさんのﾊﾞｰｼﾞｮﾝ情報"));
        QCOMPARE(about->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ 1.5.5"));
        QCOMPARE(about->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("クルミナさん"));
        QCOMPARE(button("cmdSysInfo")->text(), QStringLiteral("ｼｽﾃﾑ情報(&S)..."));
        QVERIFY(button("cmdOK")->isDefault());
    }

    void openingTwiceShowsOneWindow()
    {
        バージョン情報* first = open();
        バージョン情報* second = open();
        QCOMPARE(first, second);
        const QWidgetList windows = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(windows.begin(), windows.end(),
                     [](QWidget* w) { return w->objectName() == QStringLiteral("バージョン情報") && w->isVisible(); }),
            1);
    }

    void okEnterEscapeAndTheFrameClose_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("OK") << 0;
        QTest::newRow("Enter") << 1;
        QTest::newRow("Escape") << 2;
        QTest::newRow("frame") << 3;
    }
    void okEnterEscapeAndTheFrameClose()
    {
        QFETCH(int, way);
        バージョン情報* about = open();
        switch (way) {
        case 0:
            QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
            break;
        case 1:
            QTest::keyClick(about, Qt::Key_Return);
            break;
        case 2:
            QTest::keyClick(about, Qt::Key_Escape);
            break;
        default:
            about->close();
            break;
        }
        QVERIFY(!m_app->about.loaded());
        QVERIFY(m_app->program.endedNaturally());
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
