#pragma once

#include "datasets/DataSet3.h"

// Where UndoCopy goes back to: the savepoint that CopyTimeSeries opened, at `depth` on
// `connection`, and what the set held before.
struct DataSet3::UndoPoint {
    Contents contents;
    std::shared_ptr<platform::Database> connection;
    int depth;
};
