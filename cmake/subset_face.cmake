# One face cut down to the characters a language needs, for embedding: run as
#   cmake -DHB_SUBSET=hb-subset -DFONT=file -DINDEX=n -DCATALOGS=a.po|b.po
#         -DKEEP=kept.txt|more.txt -DOUT=face.otf -P subset_face.cmake
# (lists separated by "|").
# The subset holds every character of the catalogs' translated texts and of the
# KEEP files (digits and punctuation); with no catalog, those of KEEP alone.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/catalog_text.cmake)

string(REPLACE "|" ";" CATALOGS "${CATALOGS}")
string(REPLACE "|" ";" KEEP "${KEEP}")
zemblo_catalog_text(text ${CATALOGS})
set(kept "")
foreach(f ${KEEP})
  file(READ "${f}" part)
  string(APPEND kept "${part}")
endforeach()
file(WRITE "${OUT}.txt" "${kept}${text}")
execute_process(COMMAND "${HB_SUBSET}" "--font-file=${FONT}" "--face-index=${INDEX}"
  "--text-file=${OUT}.txt" "--output-file=${OUT}"
  RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "hb-subset could not cut ${FONT} (face ${INDEX}) to the catalogs: ${err}")
endif()
