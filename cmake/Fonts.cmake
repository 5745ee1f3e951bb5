# Copies the game's fonts from the Debian font packages into ${ATELIER_ASSETS_DIR}/fonts:
# DejaVu Sans (regular, bold) for Latin, Greek, Cyrillic, Hebrew and Arabic text, WenQuanYi
# Micro Hei for Chinese, Noto Sans CJK Bold for bold Chinese (fonts-noto-cjk) and Noto Color
# Emoji for emoji. Licences: DejaVu (Bitstream Vera licence, free), WenQuanYi Micro Hei
# (Apache 2.0 / GPL 3 with font exception), Noto Sans CJK and Noto Color Emoji (SIL Open Font
# License 1.1); all allow shipping copies with the game.
set(ATELIER_FONT_DIR ${ATELIER_ASSETS_DIR}/fonts)
set(ATELIER_FONT_OUTPUTS "")

# Finds one font file in the usual system places and copies it when it changes.
function(atelier_font file subdir)
  find_file(ATELIER_FONT_${file} ${file}
    PATHS /usr/share/fonts/truetype /usr/share/fonts/opentype /usr/share/fonts
    PATH_SUFFIXES ${subdir}
    NO_DEFAULT_PATH)
  if(NOT ATELIER_FONT_${file})
    message(WARNING "Font ${file} not found: install the package that provides it (scripts/setup.sh); text will not be drawn without fonts")
    return()
  endif()
  set(out ${ATELIER_FONT_DIR}/${file})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ATELIER_FONT_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ATELIER_FONT_${file}} ${out}
    DEPENDS ${ATELIER_FONT_${file}}
    COMMENT "Copying font ${file}"
    VERBATIM)
  set(ATELIER_FONT_OUTPUTS ${ATELIER_FONT_OUTPUTS} ${out} PARENT_SCOPE)
endfunction()

atelier_font(DejaVuSans.ttf dejavu)
atelier_font(DejaVuSans-Bold.ttf dejavu)
atelier_font(wqy-microhei.ttc wqy)
atelier_font(NotoSansCJK-Bold.ttc noto)
atelier_font(NotoColorEmoji.ttf noto)

add_custom_target(atelier_fonts DEPENDS ${ATELIER_FONT_OUTPUTS})
add_dependencies(atelier_assets atelier_fonts)
