/*
 * Builds a window's starting state: empty maps, log number 0 and an empty element list, each in a
 * cell of its own.
 */
#include "ui/shell/refs.hpp"

namespace ui {

Refs createRefs() {
  Ref cellDataMapRef{board::CellMap{}};
  Ref cellNotCandidateMapRef{CellNotCandidateMap{}};
  Ref answerBoardMapRef{AnswerBoardMap{}};
  Ref isShowAnswerBoardMapRef{IsShowAnswerBoardMap{}};
  Ref nowShowAnswerBoardNoMapRef{NowShowAnswerBoardNoMap{}};
  Ref logNoRef{board::Int{0}};
  Ref elementsRef{std::vector<gui::Element>{}};
  // Copying a Ref shares its cell, so the record refers to the cells made above.
  return Refs{cellDataMapRef,
              cellNotCandidateMapRef,
              answerBoardMapRef,
              isShowAnswerBoardMapRef,
              nowShowAnswerBoardNoMapRef,
              logNoRef,
              elementsRef};
}

}  // namespace ui
