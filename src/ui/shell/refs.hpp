#pragma once

#include "board/types.hpp"
#include "gui/element.hpp"
#include "ui/shell/ref.hpp"

#include <map>
#include <memory>
#include <vector>

namespace ui {

// Per position, the values that the position's peers hold.
using CellNotCandidateMap = std::map<board::CellPos, std::vector<board::CellVal>>;
// The answers of one solve log: computed once, then shared read-only by the log's map
// entry and its answer viewer, so neither copies them.
using AnswerList = std::shared_ptr<const std::vector<board::Board>>;
// Log number -> the answers of that solve log.
using AnswerBoardMap = std::map<board::Int, AnswerList>;
using IsShowAnswerBoardMap = std::map<board::Int, bool>;
using NowShowAnswerBoardNoMap = std::map<board::Int, board::Int>;

// One window's state, seven mutable cells in a fixed order.
struct Refs {
  Ref<board::CellMap> cellDataMapRef;
  Ref<CellNotCandidateMap> cellNotCandidateMapRef;
  Ref<AnswerBoardMap> answerBoardMapRef;
  Ref<IsShowAnswerBoardMap> isShowAnswerBoardMapRef;
  Ref<NowShowAnswerBoardNoMap> nowShowAnswerBoardNoMapRef;
  Ref<board::Int> logNoRef;
  Ref<std::vector<gui::Element>> elementsRef;
};

// Seven new cells, in field order, each with its initial value.
Refs createRefs();

}  // namespace ui
