list(APPEND UI_SOURCES
  logs/answer_viewer.cpp
  logs/log_clearing.cpp
)
