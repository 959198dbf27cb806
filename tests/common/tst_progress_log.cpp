// The progress log's bytes: a level a line in decimal with CR LF, whatever the level, and what they
// make is what the log's reader gives back, written whole or record by record.
#include "progress_log.h"
#include "records.h"
#include "test_files.h"

#include <QList>
#include <QTest>

using namespace kuru;

class TestProgressLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bytesOfLevels_data()
    {
        QTest::addColumn<QList<qint16>>("levels");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no record") << QList<qint16> {} << QByteArray();
        QTest::newRow("one record") << QList<qint16> { 2 } << QByteArray("2\r\n");
        QTest::newRow("every level") << QList<qint16> { 1, 2, 3, 4, 5 } << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n");
        // A level a person wrote by hand outside 1..5 is written back as it was read.
        QTest::newRow("written by hand") << QList<qint16> { 0, -3, 12, 32767, -32768 }
                                         << QByteArray("0\r\n-3\r\n12\r\n32767\r\n-32768\r\n");
    }
    void bytesOfLevels()
    {
        QFETCH(QList<qint16>, levels);
        QFETCH(QByteArray, bytes);
        QCOMPARE(progressLogBytes(levels), bytes);
        QByteArray lines;
        for (qint16 level : levels)
            lines += progressLogLine(level);
        QCOMPARE(lines, bytes);
    }

    void theReaderGivesTheLevelsBack_data()
    {
        QTest::addColumn<bool>("recordByRecord");
        QTest::newRow("the whole log at once") << false;
        QTest::newRow("a record a step") << true;
    }
    // The log's writers hand these bytes to the record writer, whole or a line a step; either way
    // the drill's reader reads the same levels back and the file holds exactly these bytes.
    void theReaderGivesTheLevelsBack()
    {
        QFETCH(bool, recordByRecord);
        test::FreshWorkDir dir;
        const QList<qint16> levels = { 2, 1, 5, 0, -7, 3 };
        const QString name = QStringLiteral("太郎 0.log");
        RecordWriter writer;
        writer.create(name);
        if (recordByRecord) {
            for (qint16 level : levels)
                writer.writeEncoded(progressLogLine(level));
        } else {
            writer.writeEncoded(progressLogBytes(levels));
        }
        writer.close();
        QCOMPARE(test::readBytes(name), progressLogBytes(levels));

        RecordReader reader;
        reader.open(name);
        QList<qint16> read;
        while (!reader.atEnd() && read.size() <= levels.size())
            read.append(reader.readInt16());
        reader.close();
        QCOMPARE(read, levels);
    }
};

QTEST_GUILESS_MAIN(TestProgressLog)
#include "tst_progress_log.moc"
