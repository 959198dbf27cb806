// A small class in the working folder, for the class window's tests: three learners, two sets,
// levels and histories, with the figures they give written next to them.
#pragma once

#include "test_files.h"

#include <QString>

namespace kuru::test {

// 太郎 drilled both sets, 花子 Unit1 only, 次郎 nothing. Unit1: 太郎 33 %, 花子 66 %; 果物: 太郎 100 %.
// Unit1's hardest words: cherry (5, 4), quote (4, 1), apple (1, 1). Histories: 太郎's Unit1 closes
// on 2026-12-01 09:00 and twice on 2026-12-05; 花子's on 2026-12-05 12:00.
inline void writeClassFixture()
{
    writeShiftJis(QStringLiteral("ログイン.txt"), QStringLiteral("\"太郎\"\r\n\"花子\"\r\n\"次郎\"\r\n"));
    writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\n果物\r\n"));
    writeShiftJis(QStringLiteral("Unit1.csv"),
        QStringLiteral("見出し,Heading\r\napple,りんご\r\ncherry,\"さくらんぼ, 桜桃\"\r\nquote,引用符\r\n"));
    writeShiftJis(QStringLiteral("果物.csv"), QStringLiteral("英単語,意味\r\nfig,いちじく\r\nlime,ライム\r\n"));
    writeShiftJis(QStringLiteral("太郎 0.log"), QStringLiteral("2\r\n1\r\n5\r\n4\r\n"));
    writeShiftJis(QStringLiteral("太郎 1.log"), QStringLiteral("2\r\n1\r\n1\r\n"));
    writeShiftJis(QStringLiteral("花子 0.log"), QStringLiteral("2\r\n1\r\n4\r\n1\r\n"));
    writeShiftJis(QStringLiteral("太郎 0.hst"),
        QStringLiteral("\"2026/12/01 09:00:00\",10,40,20,20,1,1,1,1,0\r\n"
                       "\"2026/12/05 08:15:00\",7,25,20,30,1,0,0,1,1\r\n"
                       "\"2026/12/05 17:45:10\",5,12,6,33,1,0,0,1,1\r\n"));
    writeShiftJis(QStringLiteral("花子 0.hst"), QStringLiteral("\"2026/12/05 12:00:00\",9,50,40,66,2,0,0,1,0\r\n"));
}

} // namespace kuru::test
