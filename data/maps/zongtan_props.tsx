<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="zongtan_props" tilewidth="128" tileheight="160" spacing="0" margin="0" tilecount="4" columns="4">
 <image source="../tiles/zongtan_props.png" width="512" height="160"/>
</tileset>
