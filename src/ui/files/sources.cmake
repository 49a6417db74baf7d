# Board files: the file format, the file dialog over the folder "data", saving,
# loading and clearing the board.
list(APPEND UI_SOURCES
  files/board_file_format.cpp
)
