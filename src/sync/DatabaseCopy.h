#pragma once
#include <QCoroTask>
#include <QString>

#include "core/Result.h"

namespace vorn {

namespace store {
class Store;
}

// A copy of the live database into `target`, an owner-only file, through the SQLite backup API in steps
// of `pagesPerStep` pages with the event loop running between them, so the screen stays live whatever
// the database's size. The file appears under its name only once it is complete.
QCoro::Task<Status> copyDatabaseInSteps(store::Store& db, QString target, int pagesPerStep = 256);

}  // namespace vorn
