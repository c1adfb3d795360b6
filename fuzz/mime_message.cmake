# Received e-mail messages as the POP3 client stores them, and their attachments.
if(TARGET app_comms)
  marvek_fuzz_target(mime_message SOURCE ${CMAKE_CURRENT_LIST_DIR}/MimeMessageFuzz.cpp LIBS app_comms)
endif()
