#pragma once
// A job for a printer of the print system: each document painted once, its copies asked of
// the print system (the job's "copies", collated when the printer's settings say so), so
// that the printer's collation works and every copy is a sheet of its own.

#include <string>

class QPrinter;

// The copies of a job of one-page documents on `printer`, before the job begins: `copies`
// copies (at least one), printed one-sided whatever duplex was chosen (the printer's own
// duplex option from the dialog dropped too), since on both sides the back of a document's
// sheet would carry its next copy or the next document. The collation chosen stays. Returns
// how many copies to paint into the job: 1, or 0 when `copies` asks for none.
int AskCopiesOfPrintSystem(QPrinter& printer, int copies);

// Why the print system did not take the job just ended on a printer of it (UTF-8, as the
// print system says it); empty when it took the job. Asked right after the job's Finish.
std::string PrintSystemRefusal();

// True when `printer` writes a file (PDF) rather than a job of the print system: a file
// has no copies, so there every copy is a page.
bool PrintsIntoFile(const QPrinter& printer);
