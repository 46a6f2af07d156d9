#pragma once
// The forms in which a profile may hold a link to the open program
// "Game.exe": bare or as a path, in its own letter case or another, and one
// to another program. The column "same" says whether the link names that
// program; a test adds rows of its own after these.

#include <QString>
#include <QtTest>

inline void addStoredLinkForms()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("same");
    QTest::newRow("same case") << "Game.exe" << true;
    QTest::newRow("other case") << "GAME.EXE" << true;
    QTest::newRow("Windows path") << "C:\\Program Files\\Game\\Game.exe" << true;
    QTest::newRow("Unix path") << "/home/u/Game.exe" << true;
    QTest::newRow("another program") << "Games.exe" << false;
}
