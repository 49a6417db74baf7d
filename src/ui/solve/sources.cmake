list(APPEND UI_SOURCES
  solve/answer_viewer_frame.cpp
  solve/duration_text.cpp
  solve/log_header_row.cpp
  solve/log_panel.cpp
  solve/run_solve.cpp
  solve/start_solve_handler.cpp
  solve/sub_controls.cpp
)
