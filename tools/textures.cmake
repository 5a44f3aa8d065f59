# The 17 texture files the program reads from its working directory, as
# tools/texgen.cpp paints them.
set(TESSAVINE_TEXTURE_FILES
  moon.bmp fire.bmp wind.bmp water.bmp cloud.bmp earth.bmp stars.bmp smoke.bmp flame.bmp
  wood.bmp grass.bmp flag.bmp e.bmp w.bmp a.bmp f.bmp cont.bmp)
