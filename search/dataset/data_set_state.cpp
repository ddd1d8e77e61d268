#include "search/dataset/data_set_state.h"

namespace fyn {

DataSetState &dataSetState() {
    static DataSetState state;
    return state;
}

}  // namespace fyn
