#!/usr/bin/env python3
"""The include check's verdicts on a table of include lines: each rule once failing, once
kept, and the includes that look alike but are allowed."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

MISSING = {'Journal.h', 'journal/Missing.h'}

# (includer, include line, the start of the reason it fails, or None where it is kept)
CASES = [
    # Qt in the Qt-free folders, their tests and the fuzzers; not in qt/, gui/ or the library headers
    ('journal/Journal.cpp', '#include <QString>', 'Qt header'),
    ('core/Clock.cpp', '#include <QtCore/QDate>', 'Qt header'),
    ('print/KymParser.cpp', '  #  include <QFile>', 'Qt header'),
    ('tests/forms/AutoFillTest.cpp', '#include <QString>', 'Qt header'),
    ('fuzz/core/IniFileFuzzer.cpp', '#include <QByteArray>', 'Qt header'),
    ('qt/QtText.cpp', '#include <QString>', None),
    ('program/main.cpp', '#include <QCoreApplication>', None),
    ('gui/form/FormPage.cpp', '#include <QtWidgets/QWidget>', None),
    ('core/Clock.cpp', '#include <queue>', None),
    ('forms/PaymentQr.cpp', '#include <qrencode.h>', None),
    # every project include written from the source root
    ('journal/Journal.cpp', '#include "Journal.h"', '"Journal.h" names no file'),
    ('journal/Journal.cpp', '#include "journal/Missing.h"', '"journal/Missing.h" names no file'),
    ('journal/Journal.cpp', '#include "journal/Journal.h"', None),
    # the window from outside it
    ('forms/AutoFill.cpp', '#include "gui/form/FormHost.h"', '"gui/form/FormHost.h": the window'),
    ('commands/ReportCommand.cpp', '#include "gui/CMainFrame.h"', '"gui/CMainFrame.h": the window'),
    ('tests/print/KymParserTest.cpp', '#include "gui/print/FormPainter.h"', '"gui/print/FormPainter.h": the window'),
    ('tests/gui/MainFrameTest.cpp', '#include "gui/CMainFrame.h"', None),
    ('tests/gui/form/FormViewTest.cpp', '#include "gui/form/CZelFormView.h"', None),
    ('bench/gui/WindowBench.cpp', '#include "gui/CMainFrame.h"', None),
    ('tools/form_preview/form_preview.cpp', '#include "gui/form/CZelPltForm.h"', None),
    # the program and the commands module it loads
    ('program/main.cpp', '#include "commands/ReportCommand.h"', '"commands/ReportCommand.h": the program'),
    ('commands/ReportCommand.cpp', '#include "program/CheckCommand.h"', None),
    # the layers
    ('store/HistoryStore.cpp', '#include "journal/Journal.h"', '"journal/Journal.h": store includes journal, a folder above'),
    ('forms/AutoFill.cpp', '#include "exchange/ExchangeFormat.h"', '"exchange/ExchangeFormat.h": forms includes exchange, a folder above'),
    ('print/KymParser.cpp', '#include "vocab/BankRecord.h"', '"vocab/BankRecord.h": print includes vocab, a folder beside'),
    ('qt/QtText.cpp', '#include "forms/AutoFill.h"', '"forms/AutoFill.h": qt includes forms, a folder beside'),
    ('gui/form/CZelFormView.cpp', '#include "gui/CMainFrame.h"', '"gui/CMainFrame.h": gui/form includes gui, a folder above'),
    ('gui/print/FormPainter.cpp', '#include "gui/form/FormHost.h"', '"gui/form/FormHost.h": gui/print includes gui/form, a folder above'),
    ('exchange/ExchangeReader.cpp', '#include "forms/FieldExchange.h"', None),
    ('journal/Journal.cpp', '#include "forms/FieldExchange.h"', None),
    ('gui/journal/CJournalWnd.cpp', '#include "gui/CMainFrame.h"', None),
    ('gui/settings/CPlxDefSheet.cpp', '#include "gui/form/DialogBuilder.h"', None),
    ('gui/CMainFrame.cpp', '#include "commands/ReportCommand.h"', None),
    # tests keep to the layer they test
    ('tests/forms/AutoFillTest.cpp', '#include "tests/common/TestText.h"', None),
    ('tests/vocab/CDbfFileTest.cpp', '#include "tools/DbfWriter.h"', None),
    ('tests/store/DocumentFileTest.cpp', '#include "fuzz/store/DocumentReaderFuzzBody.h"', None),
    ('tests/store/DocumentFileTest.cpp', '#include "journal/Journal.h"', '"journal/Journal.h": store includes journal'),
    ('tests/gui/form/PaymentFormsTest.cpp', '#include "tests/forms/FormLogicFixture.h"', None),
    ('tests/forms/AutoFillTest.cpp', '#include "tests/exchange/ExchangeTestSupport.h"', '"tests/exchange/ExchangeTestSupport.h": tests of forms include tests of exchange'),
    ('tests/common/TestText.h', '#include "tests/vocab/Ed807Fixtures.h"', '"tests/vocab/Ed807Fixtures.h": the shared test scaffolding'),
    # lines that include nothing
    ('core/Clock.cpp', '// #include "Journal.h" was here', None),
    ('core/Clock.cpp', 'int x = 0;', None),
]


def main():
    failures = 0
    for includer, line, expected in CASES:
        verdict = check_includes.check_line(includer, line, lambda name: name not in MISSING)
        kept = expected is None and verdict is None
        refused = expected is not None and verdict is not None and verdict.startswith(expected)
        if not (kept or refused):
            failures += 1
            print(f'{includer}: {line!r}: expected {expected!r}, got {verdict!r}')
    print(f'{len(CASES) - failures} of {len(CASES)} include lines judged as expected')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
