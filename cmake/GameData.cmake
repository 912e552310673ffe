# gloam_game_data: the target game_data, which makes the game's current folder in the build folder:
#   <build>/data             the committed text files of data/ and the generated pictures, sounds and fonts
#   <build>/main.pak         <build>/data/Data packed by pakpack with the prefix "Data"
#   <build>/contact_sheet.png every picture of artgen, labelled, for review
#   <build>/contact_sheet_game.png every picture of gamegen (objects, scenes, ...), and each scene
#                            with objects standing on its places
# Each tool writes into the folder given on its command line, and the same run gives the same bytes.
# Every data file is replaced whole (written aside, then renamed), so that a game reading the folder
# meanwhile never meets a half-written file; ./run.sh does not rebuild while the game runs at all.
# The command lines are also written to <build>/game_data_commands.txt (with @OUT@ for the output
# folder) so that a test can run them again and compare.
function(gloam_game_data)
  set(out ${PROJECT_BINARY_DIR}/data)
  set(stamps ${PROJECT_BINARY_DIR}/game_data_stamps)
  set(commands_file ${PROJECT_BINARY_DIR}/game_data_commands.txt)
  set(command_lines "")
  set(all_stamps "")

  # The hand-written text: copied as they are.
  file(GLOB_RECURSE texts CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/data ${PROJECT_SOURCE_DIR}/data/*)
  list(REMOVE_ITEM texts README.md)
  set(text_outputs "")
  foreach(rel ${texts})
    # Copied aside, then renamed over the old copy: a game reading the folder sees each file whole.
    add_custom_command(OUTPUT ${out}/${rel}
                       COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/${rel} ${out}/${rel}.part
                       COMMAND ${CMAKE_COMMAND} -E rename ${out}/${rel}.part ${out}/${rel}
                       DEPENDS ${PROJECT_SOURCE_DIR}/data/${rel} VERBATIM)
    list(APPEND text_outputs ${out}/${rel})
  endforeach()

  # Pictures and sounds.
  add_custom_command(OUTPUT ${stamps}/art.stamp
                     COMMAND artgen ${out} ${PROJECT_BINARY_DIR}/contact_sheet.png
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamps}/art.stamp
                     DEPENDS artgen VERBATIM)
  string(APPEND command_lines "artgen|@OUT@|@OUT@/contact_sheet.png\n")
  add_custom_command(OUTPUT ${stamps}/sounds.stamp
                     COMMAND sfxgen ${out}
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamps}/sounds.stamp
                     DEPENDS sfxgen VERBATIM)
  string(APPEND command_lines "sfxgen|@OUT@\n")
  add_custom_command(OUTPUT ${stamps}/game_sounds.stamp
                     COMMAND gamesfx ${out}
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamps}/game_sounds.stamp
                     DEPENDS gamesfx VERBATIM)
  string(APPEND command_lines "gamesfx|@OUT@\n")
  list(APPEND all_stamps ${stamps}/art.stamp ${stamps}/sounds.stamp ${stamps}/game_sounds.stamp)

  # The game's own pictures and catalogue, then the markings of the levels, which read the
  # catalogue and the level descriptions.
  add_custom_command(OUTPUT ${stamps}/game_art.stamp
                     COMMAND gamegen ${out} ${PROJECT_BINARY_DIR}/contact_sheet_game.png
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamps}/game_art.stamp
                     DEPENDS gamegen VERBATIM)
  string(APPEND command_lines "gamegen|@OUT@|@OUT@/contact_sheet_game.png\n")
  list(APPEND all_stamps ${stamps}/game_art.stamp)

  # Fonts: one fontgen run per line of tools/fonts.txt.
  set(fonts_list ${PROJECT_SOURCE_DIR}/tools/fonts.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fonts_list})
  file(STRINGS ${fonts_list} font_lines REGEX "^[^#]")
  foreach(line ${font_lines})
    separate_arguments(words UNIX_COMMAND "${line}")
    list(POP_FRONT words name)
    add_custom_command(OUTPUT ${stamps}/font_${name}.stamp
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/Data/Fonts
                       COMMAND fontgen ${words} ${out}/Data/Fonts ${name}
                       COMMAND ${CMAKE_COMMAND} -E touch ${stamps}/font_${name}.stamp
                       DEPENDS fontgen ${fonts_list} VERBATIM)
    list(APPEND all_stamps ${stamps}/font_${name}.stamp)
    list(JOIN words "|" joined)
    string(APPEND command_lines "fontgen|${joined}|@OUT@/Data/Fonts|${name}\n")
  endforeach()

  add_custom_command(OUTPUT ${stamps}/markings.stamp
                     COMMAND levelmark ${out}
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamps}/markings.stamp
                     DEPENDS levelmark ${stamps}/game_art.stamp ${text_outputs} VERBATIM)
  string(APPEND command_lines "levelmark|@OUT@\n")
  list(APPEND all_stamps ${stamps}/markings.stamp)

  # The archive of the data folder.
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/main.pak
                     COMMAND pakpack -p Data ${out}/Data ${PROJECT_BINARY_DIR}/main.pak
                     DEPENDS pakpack ${all_stamps} ${text_outputs} VERBATIM)

  file(GENERATE OUTPUT ${commands_file} CONTENT "${command_lines}")
  add_custom_target(game_data ALL DEPENDS ${all_stamps} ${text_outputs} ${PROJECT_BINARY_DIR}/main.pak)
endfunction()
