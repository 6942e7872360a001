# Lays out folder links for the deletion test, afresh each run (the test removes them):
#   DIR/outside/keep.txt, DIR/tree/file.txt, DIR/tree/sub/link -> DIR/outside, DIR/top-link -> DIR/outside
# Made here because Wine's CreateSymbolicLinkW makes nothing; Wine shows these as reparse points.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/outside ${DIR}/tree/sub)
file(WRITE ${DIR}/outside/keep.txt "kept")
file(WRITE ${DIR}/tree/file.txt "gone")
file(CREATE_LINK ${DIR}/outside ${DIR}/tree/sub/link SYMBOLIC)
file(CREATE_LINK ${DIR}/outside ${DIR}/top-link SYMBOLIC)
