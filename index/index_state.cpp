// The library's working state, kept in one record.
#include "index/index_internal.h"

namespace index_internal {
namespace {

IndexState state;

}  // namespace

IndexState& index_state() { return state; }

void state_reset() {
  views_release();
  journals_release();
  state = IndexState{};
}

}  // namespace index_internal
