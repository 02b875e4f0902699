// A record file of the issue (VMQART.DAT, KRV.DAT) from its sources: one source per record,
// found by the two-digit number that starts its name, every record exactly once.
#pragma once

#include <string>
#include <vector>

#include "tools/records/record_source.h"

// What a record file holds: its records and the page of the viewer that shows each.
struct RecordFileLayout {
  int RecordCount;
  int (*PageRowsOf)(int record);
};

// VMQART.DAT: 28 articles, all shown in the article reader's 17 rows.
extern const RecordFileLayout ArticlesLayout;
// KRV.DAT: 19 reviews; NEWKRV shows its records in 13 rows, KRVVIEW its own in 14.
extern const RecordFileLayout ReviewsLayout;

// The record number a source's name gives ("07-kettle-knights.txt" is record 7); -1 when the
// name is not NN-slug.txt.
int RecordNumberOfName(const std::string& path);

// Each source's place in the file: byNumber[n] is the source of record n. Faults: a name that
// is not NN-slug.txt, a number past the file's records, two sources of one number, a record
// without a source.
std::vector<RecordError> NumberRecordSources(const std::vector<std::string>& paths, const RecordFileLayout& layout,
                                             std::vector<std::string>& byNumber);

// The bytes of the whole file, the records one after another; nothing when a fault was found.
std::vector<RecordError> BuildRecordFile(const std::vector<std::string>& paths, const RecordFileLayout& layout,
                                         std::string& bytes);
