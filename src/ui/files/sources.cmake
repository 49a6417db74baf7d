# Board files: the file format, the file dialog over the folder "data", saving,
# loading and clearing the board, and the board buttons' links of the handler chain.
list(APPEND UI_SOURCES
  files/board_file_actions.cpp
  files/board_file_dialog.cpp
  files/board_file_format.cpp
  files/main_board.cpp
  files/register_board_file_handlers.cpp
  files/text_files.cpp
  files/utf8_text.cpp
)
