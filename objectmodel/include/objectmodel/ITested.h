#pragma once

#include "objectmodel/Export.h"

#include "datasets/DataSetEnums.h"

// Whether a model was evaluated on a data set since it last changed. The training set has its
// own flag; every other set type reads and writes the testing flag. The interface's own bodies
// do nothing and answer false.
class MARROWIN_EXPORT ITested {
public:
    virtual ~ITested();

    virtual bool IsTested(DataSetEnum pDataSet) const;
    virtual void SetTested(DataSetEnum pDataSet);
    virtual void SetUnTested(DataSetEnum pDataSet);
};
