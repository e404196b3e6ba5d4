# Install rules and Debian packages (CPack): "quorlin" (the client and its assets) and
# "quorlin-server" (the game server with its systemd units, settings in /etc/quorlin, data in
# /var/lib/quorlin). `cpack -G DEB` in the build folder writes both (docs/operating.md).
include(GNUInstallDirs)
set(packaging ${PROJECT_SOURCE_DIR}/config/packaging)

# The client finds its assets beside its program: <prefix>/share/quorlin/assets, and its
# shipped settings in <prefix>/share/quorlin/config/client.toml.
install(TARGETS quorlin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT client)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quorlin/assets
  COMPONENT client)
install(FILES ${PROJECT_SOURCE_DIR}/config/client.toml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/quorlin/config COMPONENT client)

# The server's settings: the shipped file with the package's paths. Each replaced line must be
# there, so that a change of the shipped file cannot leave the package pointing at nothing.
file(READ ${PROJECT_SOURCE_DIR}/config/quorlin-server.toml server_settings)
foreach(pair
    "data_dir = \"server-data\"|data_dir = \"/var/lib/quorlin\""
    "folder = \"config/content\"|folder = \"/var/lib/quorlin/content\""
    "card_list = \"assets/CardList.xml\"|card_list = \"/usr/share/quorlin-server/CardList.xml\""
    "stage_list = \"assets/StageList.txt\"|stage_list = \"/usr/share/quorlin-server/StageList.txt\"")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  string(FIND "${server_settings}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "config/quorlin-server.toml has no line '${from}' for the package")
  endif()
  string(REPLACE "${from}" "${to}" server_settings "${server_settings}")
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/packaging/quorlin-server.toml "${server_settings}")

install(TARGETS quorlin-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(FILES ${PROJECT_BINARY_DIR}/packaging/quorlin-server.toml DESTINATION /etc/quorlin
  COMPONENT server)
install(FILES ${packaging}/quorlin-server.service ${packaging}/quorlin-server@.service
  DESTINATION /lib/systemd/system COMPONENT server)
install(FILES ${PROJECT_SOURCE_DIR}/assets/CardList.xml ${PROJECT_SOURCE_DIR}/assets/StageList.txt
  DESTINATION ${CMAKE_INSTALL_DATADIR}/quorlin-server COMPONENT server)
# Copied to /var/lib/quorlin/content on the first install; the admin commands rewrite them.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/config/content
  DESTINATION ${CMAKE_INSTALL_DATADIR}/quorlin-server COMPONENT server)
install(FILES ${PROJECT_SOURCE_DIR}/config/nginx/quorlin.conf
  DESTINATION ${CMAKE_INSTALL_DATADIR}/quorlin-server/nginx COMPONENT server)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/config/nginx/make-test-cert.sh
  DESTINATION ${CMAKE_INSTALL_DATADIR}/quorlin-server/nginx COMPONENT server)
install(FILES ${PROJECT_SOURCE_DIR}/docs/operating.md ${PROJECT_SOURCE_DIR}/docs/server.md
  ${PROJECT_SOURCE_DIR}/docs/room-service.md
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorlin-server COMPONENT server)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorlin)
set(CPACK_PACKAGE_VENDOR "Quorlin")
set(CPACK_PACKAGE_CONTACT "Quorlin operators <noreply@quorlin.invalid>")
set(CPACK_PACKAGE_VERSION "0.1.0")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL client server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME quorlin)
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_COMPONENT_CLIENT_DESCRIPTION
  "Quorlin, a collectible card battle game: the game client and its assets")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME quorlin-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS passwd)
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "nginx, postgresql, redis-server")
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVER_DESCRIPTION
  "Quorlin game server and room service, run by systemd as the user quorlin")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  ${packaging}/postinst ${packaging}/prerm ${packaging}/postrm ${packaging}/conffiles)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
